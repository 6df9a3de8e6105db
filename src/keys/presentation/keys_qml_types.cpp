#include "keys/presentation/keys_qml_types.h"
