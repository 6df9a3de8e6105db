pragma Singleton
import QtQuick
import QtWebEngine

// One profile for every visual: nothing of it is written to disk.
WebEngineProfile {
    offTheRecord: true
    httpCacheType: WebEngineProfile.MemoryHttpCache
    persistentCookiesPolicy: WebEngineProfile.NoPersistentCookies
}
