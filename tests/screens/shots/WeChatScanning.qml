import QtQuick

// The WeChat destination at the "scanning" moment of the linking exchange.
WeChat { moment: "scanning" }
