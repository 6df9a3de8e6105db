#pragma once

#include <functional>

class QQmlApplicationEngine;

// The whole start-up of the desktop app, from the toolkit to the root view and the
// event loop. `afterLoad` runs once the root view is loaded (a test drives the
// running app through it); main passes nothing.
int runOrvaneApp(int argc, char* argv[], const std::function<void(QQmlApplicationEngine&)>& afterLoad = {});
