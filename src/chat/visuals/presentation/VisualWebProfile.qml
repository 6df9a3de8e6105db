import QtQuick
import QtWebEngine

// The profile every visual shares (made once by VisualRuntime.webProfile()):
// nothing of it is written to disk.
WebEngineProfile {
    offTheRecord: true
    httpCacheType: WebEngineProfile.MemoryHttpCache
    persistentCookiesPolicy: WebEngineProfile.NoPersistentCookies
}
