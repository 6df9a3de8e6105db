/*
 * Passes the parent to QObject; both optional texts start without a value.
 */
#include "updates/application/update_controller.h"

UpdateController::UpdateController(QObject* parent)
    : QObject(parent)
{
}
