import QtQuick

// The WeChat destination at the "expired" moment of the linking exchange.
WeChat { moment: "expired" }
