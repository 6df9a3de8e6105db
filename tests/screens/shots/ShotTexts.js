.pragma library

// The Chinese of the sample texts on the screenshot pages (the app's own texts
// come from its translations).
const zh = {
    "Cancel": "取消",
    "Delete account": "注销账户",
    "Delete your account?": "确认注销账户？",
    "Profile updated": "资料已更新",
    "Reminder fired: Weekly report": "提醒已触发：Weekly report",
    "System": "系统",
    "This will permanently delete your account and all your data within 15 working days.": "这将在 15 个工作日内永久删除您的账户及全部数据。",
    "A card groups one function of a page.": "卡片用于归组页面中的一项功能。",
    "Account": "账户",
    "Active": "已启用",
    "Auto-login": "自动登录",
    "Buttons": "按钮",
    "Conversations": "对话",
    "Disabled": "已禁用",
    "Filled": "填充",
    "Glass panel": "玻璃面板",
    "Login": "登录",
    "Outlined": "描边",
    "Over quota": "超出配额",
    "Password": "密码",
    "Pending": "待处理",
    "Remember me": "记住我",
    "Section card": "分区卡片",
    "Sidebar pieces": "侧边栏部件",
    "Text": "文字",
    "Timestamps": "时间戳",
    "Wrong account or password.": "账户或密码错误。",
    "Allow photo access?": "允许访问相册？",
    "Orvane needs photo access to attach chart screenshots and save QR codes.": "Orvane 需要访问相册以附加图表截图并保存二维码。",
    "Not now": "暂不",
    "Allow": "允许"
}

function t(locale, english) {
    return locale.name.indexOf("zh") === 0 && zh[english] !== undefined ? zh[english] : english
}
