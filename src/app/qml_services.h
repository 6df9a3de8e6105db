#pragma once

// Makes the controllers that have no QML module yet reachable from QML as
// singletons of "Orvane.Services". Shell, theme and update types live in their
// own modules (Orvane.Shell, Orvane.Theme, Orvane.Updates).
void registerQmlServices();
