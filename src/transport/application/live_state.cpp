/*
 * Looks up a connection state's enumerator name in Qt's meta-object data.
 */
#include "transport/application/live_state.h"

#include <QMetaEnum>

QString liveStateName(LiveState state)
{
    return QString::fromLatin1(QMetaEnum::fromType<LiveState>().valueToKey(static_cast<int>(state)));
}
