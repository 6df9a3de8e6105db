#pragma once

// Makes the registered controllers reachable from QML as singletons of "Orvane.Services".
void registerQmlServices();
