<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>OrvaneApp</name>
    <message>
        <source>Orvane</source>
        <translation>Orvane</translation>
    </message>
    <message>
        <source>Welcome. Sign-in arrives in the next release.</source>
        <translation>欢迎。登录功能将在下一版本提供。</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>对话</translation>
    </message>
    <message>
        <source>Not available yet.</source>
        <translation>暂不可用。</translation>
    </message>
    <message>
        <source>User administration</source>
        <translation>用户管理</translation>
    </message>
</context>
</TS>
