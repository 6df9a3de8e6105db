import QtQuick

// The WeChat destination at the "ready" moment of the linking exchange.
WeChat { moment: "ready" }
