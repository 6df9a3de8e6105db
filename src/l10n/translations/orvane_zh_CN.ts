<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>OrvaneApp</name>
    <message>
        <source>Chat</source>
        <translation>对话</translation>
    </message>
    <message>
        <source>Admin</source>
        <translation>管理</translation>
    </message>
    <message>
        <source>User administration</source>
        <translation>用户管理</translation>
    </message>
    <message>
        <source>Privacy &amp; permissions</source>
        <translation>隐私与权限</translation>
    </message>
</context>
<context>
    <name>NotAvailablePage</name>
    <message>
        <source>Not available yet.</source>
        <translation>暂不可用。</translation>
    </message>
</context>
<context>
    <name>OrvanePageFrame</name>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
</context>
<context>
    <name>ShellDestinations</name>
    <message>
        <source>Conversations</source>
        <translation>对话</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账户</translation>
    </message>
    <message>
        <source>WeChat</source>
        <translation>微信</translation>
    </message>
</context>
<context>
    <name>ShellPage</name>
    <message>
        <source>Hide navigation</source>
        <translation>隐藏导航</translation>
    </message>
    <message>
        <source>Show navigation</source>
        <translation>显示导航</translation>
    </message>
</context>
<context>
    <name>ShellSidebar</name>
    <message>
        <source>Admin</source>
        <translation>管理</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>退出登录</translation>
    </message>
</context>
<context>
    <name>TransientNotificationLayer</name>
    <message>
        <source>Dismiss</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>SignInCard</name>
    <message>
        <source>Sign in</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Continue to your workbench.</source>
        <translation>继续您的工作。</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账户</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>记住我</translation>
    </message>
    <message>
        <source>Auto-login</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Signing in...</source>
        <translation>登录中…</translation>
    </message>
    <message>
        <source>No account? Sign up</source>
        <translation>没有账号？注册</translation>
    </message>
    <message>
        <source>Enter your account</source>
        <translation>请输入账户</translation>
    </message>
    <message>
        <source>Enter your password</source>
        <translation>请输入密码</translation>
    </message>
    <message>
        <source>Your saved sign-in is kept: you will be signed in as soon as the server answers.</source>
        <translation>已保存的登录信息仍然保留：服务器恢复响应后将自动登录。</translation>
    </message>
    <message>
        <source>Retry now</source>
        <translation>立即重试</translation>
    </message>
</context>
<context>
    <name>SignUpCard</name>
    <message>
        <source>Create account</source>
        <translation>注册账号</translation>
    </message>
    <message>
        <source>Sign up to get started.</source>
        <translation>注册即可开始使用。</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账户</translation>
    </message>
    <message>
        <source>Name (optional)</source>
        <translation>昵称（可选）</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Confirm password</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>注册</translation>
    </message>
    <message>
        <source>Creating account…</source>
        <translation>注册中…</translation>
    </message>
    <message>
        <source>Have an account? Sign in</source>
        <translation>已有账号？登录</translation>
    </message>
    <message>
        <source>Enter an account name</source>
        <translation>请输入账户名</translation>
    </message>
    <message>
        <source>Passwords don&apos;t match</source>
        <translation>两次输入的密码不一致</translation>
    </message>
    <message>
        <source>Passwords can have at most %1 characters</source>
        <translation>密码最多 %1 个字符</translation>
    </message>
</context>
<context>
    <name>AccountRestorePage</name>
    <message>
        <source>Restore your account?</source>
        <translation>恢复您的账户？</translation>
    </message>
    <message>
        <source>Your account is scheduled for deletion and will be permanently removed when the grace period ends. Do you want to restore it?</source>
        <translation>您的账号正在注销中，将于到期后永久删除。是否恢复？</translation>
    </message>
    <message>
        <source>Restore account</source>
        <translation>恢复账户</translation>
    </message>
    <message>
        <source>Continue with deletion</source>
        <translation>继续注销</translation>
    </message>
</context>
<context>
    <name>ConsentSheet</name>
    <message>
        <source>Privacy &amp; terms</source>
        <translation>隐私与条款</translation>
    </message>
    <message>
        <source>We&apos;ve updated our policies</source>
        <translation>我们更新了相关政策</translation>
    </message>
    <message>
        <source>Before you continue, please review how we collect and use your information. We only collect what&apos;s needed to provide the service.</source>
        <translation>在继续之前，请阅读我们如何收集和使用您的信息。我们仅收集提供服务所必需的信息。</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>隐私政策</translation>
    </message>
    <message>
        <source>Terms of Service</source>
        <translation>用户协议</translation>
    </message>
    <message>
        <source>I have read and agree to the Privacy Policy and Terms of Service</source>
        <translation>我已阅读并同意《隐私政策》和《用户协议》</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>不同意</translation>
    </message>
    <message>
        <source>Agree and continue</source>
        <translation>同意并继续</translation>
    </message>
    <message>
        <source>Decline and exit?</source>
        <translation>不同意并退出？</translation>
    </message>
    <message>
        <source>You can&apos;t use Orvane without agreeing to the Privacy Policy and Terms of Service. The app will close.</source>
        <translation>未同意《隐私政策》和《用户协议》将无法使用 Orvane，应用即将退出。</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
</context>
<context>
    <name>PolicyViewerPage</name>
    <message>
        <source>Privacy Policy</source>
        <translation>隐私政策</translation>
    </message>
    <message>
        <source>Terms of Service</source>
        <translation>用户协议</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Open in browser</source>
        <translation>在浏览器中打开</translation>
    </message>
    <message>
        <source>Couldn&apos;t load the page. Check your connection and try again.</source>
        <translation>无法加载页面，请检查网络后重试。</translation>
    </message>
    <message>
        <source>Web pages stay off while Orvane runs as root.</source>
        <translation>Orvane 以 root 身份运行时不显示网页。</translation>
    </message>
</context>
<context>
    <name>OnboardingScreen</name>
    <message>
        <source>Connect to a server</source>
        <translation>连接服务器</translation>
    </message>
    <message>
        <source>Choose your server</source>
        <translation>选择您的服务器</translation>
    </message>
    <message>
        <source>Enter the server code your admin gave you (for example, &quot;tarsel&quot; or &quot;orvane&quot;), paste its URL, or scan a QR code.</source>
        <translation>输入管理员提供给您的服务器代码（例如 “tarsel” 或 “orvane”），或粘贴其网址，或扫描二维码。</translation>
    </message>
    <message>
        <source>Server code or URL</source>
        <translation>服务器代码或网址</translation>
    </message>
    <message>
        <source>That server isn&apos;t recognized. Try a code like &quot;tarsel&quot; or &quot;orvane&quot;, or paste a full https:// URL.</source>
        <translation>无法识别该服务器。请尝试 “tarsel” 或 “orvane” 之类的代码，或粘贴完整的 https:// 网址。</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Scan QR code</source>
        <translation>扫描二维码</translation>
    </message>
    <message>
        <source>Scan invite QR</source>
        <translation>扫描邀请二维码</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>No invite QR code was found in that picture.</source>
        <translation>这张图片中没有找到邀请二维码。</translation>
    </message>
    <message>
        <source>That picture can&apos;t be read. Choose a PNG, JPEG, BMP, GIF or WebP image.</source>
        <translation>无法读取这张图片。请选择 PNG、JPEG、BMP、GIF 或 WebP 图片。</translation>
    </message>
    <message>
        <source>The file chooser can&apos;t open on this system. Paste the invite&apos;s URL instead.</source>
        <translation>此系统上无法打开文件选择器。请改为粘贴邀请链接。</translation>
    </message>
</context>
<context>
    <name>SessionsListContent</name>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>This cannot be undone.</source>
        <translation>此操作不可撤销。</translation>
    </message>
    <message>
        <source>Delete conversation?</source>
        <translation>删除对话？</translation>
    </message>
    <message>
        <source>No conversations yet.</source>
        <translation>还没有对话。</translation>
    </message>
    <message>
        <source>Start a conversation</source>
        <translation>开始对话</translation>
    </message>
    <message>
        <source>New conversation</source>
        <translation>新对话</translation>
    </message>
</context>
<context>
    <name>SessionListTile</name>
    <message>
        <source>WeChat Channel</source>
        <translation>微信渠道</translation>
    </message>
    <message>
        <source>(untitled)</source>
        <translation>（未命名）</translation>
    </message>
    <message>
        <source>WeChat</source>
        <translation>微信</translation>
    </message>
    <message>
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>取消置顶</translation>
    </message>
    <message>
        <source>Pin</source>
        <translation>置顶</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>导出…</translation>
    </message>
</context>
<context>
    <name>SessionActionsSheet</name>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>导出…</translation>
    </message>
</context>
<context>
    <name>RenameSessionDialog</name>
    <message>
        <source>Rename conversation</source>
        <translation>重命名对话</translation>
    </message>
    <message>
        <source>Conversation title</source>
        <translation>对话标题</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>VisualErrorCard</name>
    <message>
        <source>Graphic format unrecognised</source>
        <translation>无法识别图形格式</translation>
    </message>
    <message>
        <source>Graphic type not supported</source>
        <translation>不支持的图形类型</translation>
    </message>
    <message>
        <source>Graphic uses a newer runtime</source>
        <translation>图形需要更新的运行时</translation>
    </message>
    <message>
        <source>Graphic source not allowed</source>
        <translation>图形来源不被允许</translation>
    </message>
    <message>
        <source>Graphic failed to load</source>
        <translation>图形加载失败</translation>
    </message>
    <message>
        <source>Graphic did not respond</source>
        <translation>图形无响应</translation>
    </message>
    <message>
        <source>Copy details</source>
        <translation>复制详情</translation>
    </message>
</context>
<context>
    <name>ChatPage</name>
    <message>
        <source>(no input)</source>
        <translation>（无输入）</translation>
    </message>
    <message>
        <source>New conversation</source>
        <translation>新对话</translation>
    </message>
    <message>
        <source>Back to conversations</source>
        <translation>返回对话列表</translation>
    </message>
    <message>
        <source>Hide todos</source>
        <translation>隐藏待办</translation>
    </message>
    <message>
        <source>Show todos (%1)</source>
        <translation>显示待办（%1）</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>This removes %1 later messages and regenerates from here.</source>
        <translation>这会移除后面的 %1 条消息并从这里重新生成。</translation>
    </message>
    <message>
        <source>Edit and regenerate?</source>
        <translation>编辑并重新生成？</translation>
    </message>
    <message>
        <source>Export conversation</source>
        <translation>导出对话</translation>
    </message>
</context>
<context>
    <name>ChatEmptyState</name>
    <message>
        <source>Ask anything to get started</source>
        <translation>想问什么都可以</translation>
    </message>
    <message>
        <source>Type a message below to begin your conversation</source>
        <translation>在下方输入消息开始对话</translation>
    </message>
</context>
<context>
    <name>ChatConnectivityBanner</name>
    <message>
        <source>Reconnecting…</source>
        <translation>重新连接中…</translation>
    </message>
    <message>
        <source>Refreshing session…</source>
        <translation>重新认证中…</translation>
    </message>
    <message>
        <source>Session expired. Please sign in again.</source>
        <translation>登录已过期，请重新登录。</translation>
    </message>
    <message>
        <source>Connection lost. Tap retry.</source>
        <translation>连接已断开，请点击重试。</translation>
    </message>
    <message>
        <source>Can&apos;t reach the server. Tap retry.</source>
        <translation>无法连接服务器，请点击重试。</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
</context>
<context>
    <name>ComplianceDisclaimerBar</name>
    <message>
        <source>Investing carries risk · For reference only, not investment advice</source>
        <translation>投资有风险 · 仅供参考，不构成投资建议</translation>
    </message>
    <message>
        <source>Show full disclaimer</source>
        <translation>查看完整免责声明</translation>
    </message>
    <message>
        <source>Investing carries risk; enter the market with caution.</source>
        <translation>投资有风险，入市需谨慎</translation>
    </message>
    <message>
        <source>This app is for reference only and does not constitute any investment advice.</source>
        <translation>本应用仅供参考，不构成任何投资建议</translation>
    </message>
</context>
<context>
    <name>JumpToLatestButton</name>
    <message>
        <source>Jump to latest</source>
        <translation>跳到最新</translation>
    </message>
</context>
<context>
    <name>TodoList</name>
    <message>
        <source>No active todos</source>
        <translation>暂无待办事项</translation>
    </message>
</context>
<context>
    <name>ComposerBox</name>
    <message>
        <source>Editing message</source>
        <translation>正在编辑消息</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Message Orvane</source>
        <translation>给 Orvane 发消息</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Attach image</source>
        <translation>附加图片</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
</context>
<context>
    <name>ToolApprovalModal</name>
    <message>
        <source>Tool approval</source>
        <translation>工具授权</translation>
    </message>
    <message>
        <source>Sub-agent: </source>
        <translation>子代理：</translation>
    </message>
    <message>
        <source>Allow this tool?</source>
        <translation>是否允许此工具？</translation>
    </message>
    <message>
        <source>Deny once</source>
        <translation>拒绝一次</translation>
    </message>
    <message>
        <source>Allow once</source>
        <translation>允许一次</translation>
    </message>
    <message>
        <source>Allow for this conversation</source>
        <translation>本次对话允许</translation>
    </message>
    <message>
        <source>Always allow</source>
        <translation>始终允许</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>A rule will be saved so %1 runs without prompting in this tenant.</source>
        <translation>将保存一条规则，使 %1 在此租户中无需提示即可运行。</translation>
    </message>
    <message>
        <source>Always allow this tool?</source>
        <translation>始终允许此工具？</translation>
    </message>
</context>
<context>
    <name>QuestionModal</name>
    <message>
        <source>(unlabeled)</source>
        <translation>（未标注）</translation>
    </message>
    <message>
        <source>A few questions</source>
        <translation>几个问题</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>跳过</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
</context>
<context>
    <name>QuestionTile</name>
    <message>
        <source>Type your answer</source>
        <translation>输入你的回答</translation>
    </message>
</context>
<context>
    <name>MessageStack</name>
    <message>
        <source>System</source>
        <translation>系统</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>已中断</translation>
    </message>
</context>
<context>
    <name>ToolBubble</name>
    <message>
        <source>Tool running</source>
        <translation>工具运行中</translation>
    </message>
    <message>
        <source>Tool</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>tried</source>
        <translation>已尝试</translation>
    </message>
</context>
<context>
    <name>ToolDoingSubline</name>
    <message>
        <source>Searching: </source>
        <translation>搜索：</translation>
    </message>
    <message>
        <source>Fetching: </source>
        <translation>抓取：</translation>
    </message>
    <message>
        <source>Reading: </source>
        <translation>读取：</translation>
    </message>
    <message>
        <source>Editing: </source>
        <translation>编辑：</translation>
    </message>
    <message>
        <source>Running: </source>
        <translation>执行：</translation>
    </message>
    <message>
        <source>Grepping: </source>
        <translation>查找：</translation>
    </message>
    <message>
        <source>Globbing: </source>
        <translation>匹配：</translation>
    </message>
</context>
<context>
    <name>CopyButton</name>
    <message>
        <source>Copied</source>
        <translation>已复制</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
</context>
<context>
    <name>AiGeneratedLabel</name>
    <message>
        <source>AI-generated</source>
        <translation>本内容由AI生成</translation>
    </message>
    <message>
        <source>This content was generated by AI and may contain errors.</source>
        <translation>本内容由 AI 生成，可能包含错误。</translation>
    </message>
</context>
<context>
    <name>UserMessageFooter</name>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
</context>
<context>
    <name>CollapsibleDimBubble</name>
    <message>
        <source>Cancelled</source>
        <translation>已中断</translation>
    </message>
</context>
<context>
    <name>ThinkingBubble</name>
    <message>
        <source>Reasoning</source>
        <translation>推理过程</translation>
    </message>
</context>
<context>
    <name>VerifyBubble</name>
    <message>
        <source>Verified</source>
        <translation>已校验</translation>
    </message>
    <message>
        <source>Verifying</source>
        <translation>校验中</translation>
    </message>
</context>
<context>
    <name>FullScreenImage</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>ToolGroupBubble</name>
    <message>
        <source>Tool</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>tried</source>
        <translation>已尝试</translation>
    </message>
</context>
<context>
    <name>WorkingFoldBubble</name>
    <message>
        <source>Reasoning</source>
        <translation>推理过程</translation>
    </message>
    <message>
        <source>Tool</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Verified</source>
        <translation>已校验</translation>
    </message>
    <message>
        <source>tried</source>
        <translation>已尝试</translation>
    </message>
</context>
<context>
    <name>AccountHubPage</name>
    <message>
        <source>Desktop notifications</source>
        <translation>桌面通知</translation>
    </message>
    <message>
        <source>When the agent finishes or needs you</source>
        <translation>智能体完成或需要你时提醒</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>个人资料</translation>
    </message>
    <message>
        <source>Display name and identity details</source>
        <translation>显示名称和身份信息</translation>
    </message>
    <message>
        <source>Change password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>Update your login password</source>
        <translation>更新您的登录密码</translation>
    </message>
    <message>
        <source>Usage</source>
        <translation>用量</translation>
    </message>
    <message>
        <source>Token usage and rate-limit status</source>
        <translation>令牌使用情况和速率限制</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>主题</translation>
    </message>
    <message>
        <source>Switch between light, dark, and system</source>
        <translation>在浅色、深色和跟随系统之间切换</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Choose interface language</source>
        <translation>选择界面语言</translation>
    </message>
    <message>
        <source>Privacy &amp; permissions</source>
        <translation>隐私与权限</translation>
    </message>
    <message>
        <source>Policies, data collection, and permissions</source>
        <translation>政策、数据收集与权限</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>Disconnect from this device</source>
        <translation>从此设备退出</translation>
    </message>
    <message>
        <source>Delete account</source>
        <translation>注销账户</translation>
    </message>
    <message>
        <source>Permanently delete your account and all data</source>
        <translation>永久删除您的账户及全部数据</translation>
    </message>
    <message>
        <source>Delete your account?</source>
        <translation>确认注销账户？</translation>
    </message>
    <message>
        <source>This will permanently delete your account and all your data within 15 working days. You will be signed out immediately and can&apos;t sign in again. This can&apos;t be undone.</source>
        <translation>这将在 15 个工作日内永久删除您的账户及全部数据。您将立即退出登录且无法再次登录，此操作不可撤销。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>System</source>
        <translation>跟随系统</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>浅色</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>跟随系统</translation>
    </message>
</context>
<context>
    <name>ProfilePage</name>
    <message>
        <source>Profile</source>
        <translation>个人资料</translation>
    </message>
    <message>
        <source>Profile updated</source>
        <translation>资料已更新</translation>
    </message>
    <message>
        <source>No identity</source>
        <translation>无身份信息</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账户</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>角色</translation>
    </message>
    <message>
        <source>Tenant</source>
        <translation>租户</translation>
    </message>
    <message>
        <source>Display name</source>
        <translation>显示名称</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>PasswordChangePage</name>
    <message>
        <source>Change password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>两次输入的密码不一致</translation>
    </message>
    <message>
        <source>Password updated. Please sign in again.</source>
        <translation>密码已更新，请重新登录。</translation>
    </message>
    <message>
        <source>Changing your password signs you out of every device. You&apos;ll need to sign in again everywhere.</source>
        <translation>修改密码后，您将在所有设备上退出登录，需要重新登录。</translation>
    </message>
    <message>
        <source>Current password</source>
        <translation>当前密码</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>新密码</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>确认新密码</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>显示密码</translation>
    </message>
    <message>
        <source>Hide password</source>
        <translation>隐藏密码</translation>
    </message>
</context>
<context>
    <name>UsagePage</name>
    <message>
        <source>Usage</source>
        <translation>用量</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>今天</translation>
    </message>
    <message>
        <source>This month</source>
        <translation>本月</translation>
    </message>
</context>
<context>
    <name>AdminPage</name>
    <message>
        <source>Admin</source>
        <translation>管理</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>This permanently deletes %1. Their data is removed; this cannot be undone.</source>
        <translation>将永久删除 %1。其数据将被移除，此操作不可撤销。</translation>
    </message>
    <message>
        <source>Delete account?</source>
        <translation>删除账户？</translation>
    </message>
    <message>
        <source>New user</source>
        <translation>新建用户</translation>
    </message>
</context>
<context>
    <name>IdentityRow</name>
    <message>
        <source>Last login: </source>
        <translation>最后登录：</translation>
    </message>
    <message>
        <source>Reset password</source>
        <translation>重置密码</translation>
    </message>
    <message>
        <source>Change role</source>
        <translation>更改角色</translation>
    </message>
    <message>
        <source>You can&apos;t change your own role</source>
        <translation>无法更改自己的角色</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>You can&apos;t delete your own account</source>
        <translation>无法删除自己的账户</translation>
    </message>
    <message>
        <source>More</source>
        <translation>更多</translation>
    </message>
</context>
<context>
    <name>RoleChip</name>
    <message>
        <source>admin</source>
        <translation>管理员</translation>
    </message>
    <message>
        <source>user</source>
        <translation>用户</translation>
    </message>
</context>
<context>
    <name>SelfChip</name>
    <message>
        <source>you</source>
        <translation>本人</translation>
    </message>
</context>
<context>
    <name>AdminErrorBar</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>AdminDialogFrame</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CreateUserDialog</name>
    <message>
        <source>Create user</source>
        <translation>新建用户</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>创建</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账户</translation>
    </message>
    <message>
        <source>Display name (optional)</source>
        <translation>显示名称（可选）</translation>
    </message>
    <message>
        <source>Initial password</source>
        <translation>初始密码</translation>
    </message>
    <message>
        <source>Any password is fine</source>
        <translation>任意密码均可</translation>
    </message>
    <message>
        <source>Role:</source>
        <translation>角色：</translation>
    </message>
    <message>
        <source>user</source>
        <translation>用户</translation>
    </message>
</context>
<context>
    <name>ResetPasswordDialog</name>
    <message>
        <source>Reset password for %1</source>
        <translation>为 %1 重置密码</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Set a new password. The user will need this to sign in next time. Their existing sessions stay active until they sign out.</source>
        <translation>设置新密码。该用户下次登录时需要使用此密码。在其退出登录之前，现有会话将保持有效。</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>新密码</translation>
    </message>
    <message>
        <source>Any password is fine</source>
        <translation>任意密码均可</translation>
    </message>
</context>
<context>
    <name>RoleDialog</name>
    <message>
        <source>Change role for %1</source>
        <translation>为 %1 更改角色</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>user</source>
        <translation>用户</translation>
    </message>
    <message>
        <source>Can use the app; no admin access.</source>
        <translation>可以使用应用；无管理权限。</translation>
    </message>
    <message>
        <source>Can manage users in this tenant (this page).</source>
        <translation>可以管理此租户中的用户（本页面）。</translation>
    </message>
</context>
<context>
    <name>PermissionConsentSheet</name>
    <message>
        <source>Allow microphone access?</source>
        <translation>允许使用麦克风？</translation>
    </message>
    <message>
        <source>Allow camera access?</source>
        <translation>允许使用相机？</translation>
    </message>
    <message>
        <source>Allow photo access?</source>
        <translation>允许访问相册？</translation>
    </message>
    <message>
        <source>Orvane uses the microphone so you can dictate messages by voice.</source>
        <translation>Orvane 使用麦克风，让您可以通过语音输入消息。</translation>
    </message>
    <message>
        <source>Orvane uses the camera to scan a workspace invite QR code.</source>
        <translation>Orvane 使用相机扫描工作区邀请二维码。</translation>
    </message>
    <message>
        <source>Orvane needs photo access to attach chart screenshots and save QR codes.</source>
        <translation>Orvane 需要访问相册以附加图表截图并保存二维码。</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>暂不</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>允许</translation>
    </message>
</context>
<context>
    <name>PrivacyHubPage</name>
    <message>
        <source>Privacy &amp; permissions</source>
        <translation>隐私与权限</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Withdraw consent</source>
        <translation>撤回同意</translation>
    </message>
    <message>
        <source>You&apos;ll be asked to review and agree again before you can keep using Orvane.</source>
        <translation>撤回后，您需要重新阅读并同意才能继续使用 Orvane。</translation>
    </message>
    <message>
        <source>Withdraw consent?</source>
        <translation>撤回同意？</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>隐私政策</translation>
    </message>
    <message>
        <source>Terms of Service</source>
        <translation>用户协议</translation>
    </message>
    <message>
        <source>Personal information collected</source>
        <translation>个人信息收集清单</translation>
    </message>
    <message>
        <source>Third-party SDKs</source>
        <translation>第三方 SDK 清单</translation>
    </message>
    <message>
        <source>App permissions</source>
        <translation>应用权限</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>相机</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>相册</translation>
    </message>
</context>
<context>
    <name>PermissionSwitchRow</name>
    <message>
        <source>Managed in your device&apos;s system settings.</source>
        <translation>由您设备的系统设置管理。</translation>
    </message>
</context>
<context>
    <name>PersonalInfoListPage</name>
    <message>
        <source>Personal information collected</source>
        <translation>个人信息收集清单</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Purpose</source>
        <translation>用途</translation>
    </message>
    <message>
        <source>Scenario</source>
        <translation>收集场景</translation>
    </message>
</context>
<context>
    <name>ThirdPartySdkListPage</name>
    <message>
        <source>Third-party SDKs</source>
        <translation>第三方 SDK 清单</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Purpose</source>
        <translation>用途</translation>
    </message>
    <message>
        <source>Data accessed</source>
        <translation>访问的数据</translation>
    </message>
    <message>
        <source>Homepage</source>
        <translation>主页</translation>
    </message>
</context>
<context>
    <name>PrivacyLists</name>
    <message>
        <source>Account identifier (email / account name)</source>
        <translation>账户标识（邮箱 / 账户名）</translation>
    </message>
    <message>
        <source>Sign-in and authentication</source>
        <translation>登录与身份验证</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Voice audio (temporary, transcribed on-device, raw audio not uploaded)</source>
        <translation>语音音频（临时，设备端转写，不上传原始音频）</translation>
    </message>
    <message>
        <source>Voice input</source>
        <translation>语音输入</translation>
    </message>
    <message>
        <source>Dictation in the composer</source>
        <translation>在输入框中语音听写</translation>
    </message>
    <message>
        <source>Images (user-selected)</source>
        <translation>图片（用户主动选择）</translation>
    </message>
    <message>
        <source>Chat attachment</source>
        <translation>聊天附件</translation>
    </message>
    <message>
        <source>Attaching an image to a message</source>
        <translation>为消息添加图片附件</translation>
    </message>
    <message>
        <source>Device / session info (token, device list)</source>
        <translation>设备 / 会话信息（token、设备列表）</translation>
    </message>
    <message>
        <source>Multi-device session management and security</source>
        <translation>多设备会话管理与安全</translation>
    </message>
    <message>
        <source>Signing in across devices</source>
        <translation>跨设备登录</translation>
    </message>
    <message>
        <source>Usage (token counts)</source>
        <translation>使用量（token 计数）</translation>
    </message>
    <message>
        <source>Quota and rate limiting</source>
        <translation>配额与限流</translation>
    </message>
    <message>
        <source>Running model requests</source>
        <translation>发起模型请求</translation>
    </message>
    <message>
        <source>On-device speech recognition (not in this build)</source>
        <translation>设备端语音识别（本版本未包含）</translation>
    </message>
    <message>
        <source>On-device speech-to-text</source>
        <translation>设备端语音转文字</translation>
    </message>
    <message>
        <source>Microphone audio (transcribed on-device)</source>
        <translation>麦克风音频（设备端转写）</translation>
    </message>
    <message>
        <source>Pick an image attachment</source>
        <translation>选择图片附件</translation>
    </message>
    <message>
        <source>Selected photo</source>
        <translation>所选照片</translation>
    </message>
    <message>
        <source>Scan an invite QR code</source>
        <translation>扫描邀请二维码</translation>
    </message>
    <message>
        <source>Camera frames</source>
        <translation>相机画面</translation>
    </message>
    <message>
        <source>Render policy pages and AI-generated visuals</source>
        <translation>渲染政策页面与 AI 生成的可视化</translation>
    </message>
    <message>
        <source>None (local / hosted content render)</source>
        <translation>无（本地 / 托管内容渲染）</translation>
    </message>
    <message>
        <source>Open links in the system browser</source>
        <translation>在系统浏览器中打开链接</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Store login tokens securely</source>
        <translation>安全存储登录令牌</translation>
    </message>
    <message>
        <source>Authentication tokens (on-device Keychain)</source>
        <translation>身份验证令牌（设备端钥匙串）</translation>
    </message>
    <message>
        <source>Store local settings</source>
        <translation>存储本地设置</translation>
    </message>
    <message>
        <source>Preferences (non-sensitive)</source>
        <translation>偏好设置（非敏感）</translation>
    </message>
    <message>
        <source>Save a QR image to the photo album</source>
        <translation>将二维码图片保存到相册</translation>
    </message>
    <message>
        <source>Saved image</source>
        <translation>保存的图片</translation>
    </message>
    <message>
        <source>Share content via the system share sheet</source>
        <translation>通过系统分享面板分享内容</translation>
    </message>
    <message>
        <source>Shared content</source>
        <translation>分享的内容</translation>
    </message>
    <message>
        <source>Orvane backend</source>
        <translation>Orvane 后端</translation>
    </message>
    <message>
        <source>Account, chat, and model requests</source>
        <translation>账户、聊天与模型请求</translation>
    </message>
    <message>
        <source>Account, messages, usage</source>
        <translation>账户、消息、使用量</translation>
    </message>
</context>
<context>
    <name>WeChatConnectScreen</name>
    <message>
        <source>First install the official Wispel plugin in WeChat (Settings -&gt; About -&gt; Plugins).</source>
        <translation>请先在微信中安装官方 Wispel 插件（设置 -&gt; 关于微信 -&gt; 插件）。</translation>
    </message>
    <message>
        <source>You can&apos;t scan a code shown on this same phone — save it to your album and pick it inside WeChat.</source>
        <translation>无法扫描本机屏幕上的二维码——请先保存到相册，再在微信中从相册选择。</translation>
    </message>
    <message>
        <source>Scan this code with WeChat on your phone.</source>
        <translation>用手机上的微信扫描此二维码。</translation>
    </message>
    <message>
        <source>Connect WeChat</source>
        <translation>连接微信</translation>
    </message>
    <message>
        <source>Session expired - re-scan to reconnect.</source>
        <translation>会话已过期——请重新扫码连接。</translation>
    </message>
    <message>
        <source>Couldn&apos;t start the connection. Tap to try again.</source>
        <translation>无法发起连接，请点击重试。</translation>
    </message>
    <message>
        <source>Scan to connect</source>
        <translation>扫码连接</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>等待中</translation>
    </message>
    <message>
        <source>WeChat connection QR code</source>
        <translation>微信连接二维码</translation>
    </message>
    <message>
        <source>Save to album</source>
        <translation>保存到相册</translation>
    </message>
    <message>
        <source>Share QR code</source>
        <translation>分享二维码</translation>
    </message>
    <message>
        <source>How to connect</source>
        <translation>连接步骤</translation>
    </message>
    <message>
        <source>Save the QR code to your photo album.</source>
        <translation>将二维码保存到相册。</translation>
    </message>
    <message>
        <source>Open WeChat, tap + in the top-right, then choose Scan.</source>
        <translation>打开微信，点击右上角的 +，选择“扫一扫”。</translation>
    </message>
    <message>
        <source>In the scanner, tap the album icon and pick the saved QR code.</source>
        <translation>在扫一扫界面点击相册图标，选择已保存的二维码。</translation>
    </message>
    <message>
        <source>Confirm in WeChat to finish linking Wispel.</source>
        <translation>在微信中确认，完成 Wispel 绑定。</translation>
    </message>
    <message>
        <source>On your phone, open WeChat, tap + in the top-right, then Scan.</source>
        <translation>在手机上打开微信，点击右上角的 +，选择“扫一扫”。</translation>
    </message>
    <message>
        <source>Point your phone&apos;s camera at the QR code on this screen.</source>
        <translation>将手机摄像头对准本屏幕上的二维码。</translation>
    </message>
    <message>
        <source>Ready.</source>
        <translation>已就绪。</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>已连接</translation>
    </message>
    <message>
        <source>Standard Orvane agent</source>
        <translation>标准 Orvane 智能体</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>断开连接</translation>
    </message>
    <message>
        <source>Disconnect WeChat?</source>
        <translation>断开微信连接？</translation>
    </message>
    <message>
        <source>You&apos;ll need to scan again to reconnect.</source>
        <translation>重新连接需要再次扫码。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>QR code saved to your album.</source>
        <translation>二维码已保存到相册。</translation>
    </message>
    <message>
        <source>Photo access is off — enable it in Settings to save the QR, or use Share instead.</source>
        <translation>相册权限已关闭——请在系统设置中开启后再保存，或改用“分享二维码”。</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the QR code. Try Share instead.</source>
        <translation>无法保存二维码，请改用“分享二维码”。</translation>
    </message>
    <message>
        <source>Couldn&apos;t share the QR code.</source>
        <translation>无法分享二维码。</translation>
    </message>
    <message>
        <source>QR code copied to the clipboard.</source>
        <translation>二维码已复制到剪贴板。</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>New conversation</source>
        <translation>新对话</translation>
    </message>
    <message>
        <source>WeChat Channel</source>
        <translation>微信渠道</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>A tool is waiting for your approval.</source>
        <translation>有工具正在等待你的批准。</translation>
    </message>
    <message>
        <source>The agent has a question for you.</source>
        <translation>智能体有问题想问你。</translation>
    </message>
    <message>
        <source>The answer is ready.</source>
        <translation>回答已完成。</translation>
    </message>
</context>
<context>
    <name>ShortcutSheet</name>
    <message>
        <source>Show keyboard shortcuts</source>
        <translation>显示键盘快捷键</translation>
    </message>
    <message>
        <source>New conversation</source>
        <translation>新对话</translation>
    </message>
    <message>
        <source>Go to conversation</source>
        <translation>转到对话</translation>
    </message>
    <message>
        <source>Find in conversation</source>
        <translation>在对话中查找</translation>
    </message>
    <message>
        <source>Stop the answer, or close the dialog</source>
        <translation>停止回答，或关闭对话框</translation>
    </message>
    <message>
        <source>Copy the last answer</source>
        <translation>复制最后一条回答</translation>
    </message>
    <message>
        <source>Previous conversation</source>
        <translation>上一个对话</translation>
    </message>
    <message>
        <source>Next conversation</source>
        <translation>下一个对话</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账户</translation>
    </message>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>键盘快捷键</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>QuickSwitcher</name>
    <message>
        <source>Go to conversation</source>
        <translation>转到对话</translation>
    </message>
    <message>
        <source>(untitled)</source>
        <translation>（未命名）</translation>
    </message>
    <message>
        <source>WeChat Channel</source>
        <translation>微信渠道</translation>
    </message>
    <message>
        <source>Type a conversation title</source>
        <translation>输入对话标题</translation>
    </message>
    <message>
        <source>Conversation title</source>
        <translation>对话标题</translation>
    </message>
    <message>
        <source>Matching conversations</source>
        <translation>匹配的对话</translation>
    </message>
    <message>
        <source>No matching conversations</source>
        <translation>没有匹配的对话</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>Find in conversation</source>
        <translation>在对话中查找</translation>
    </message>
    <message>
        <source>Searching older messages…</source>
        <translation>正在搜索更早的消息…</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>第 %1 / %2 项</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>无匹配项</translation>
    </message>
    <message>
        <source>Search older messages</source>
        <translation>搜索更早的消息</translation>
    </message>
    <message>
        <source>Older match</source>
        <translation>上一个匹配（更早）</translation>
    </message>
    <message>
        <source>Newer match</source>
        <translation>下一个匹配（更新）</translation>
    </message>
    <message>
        <source>Close find</source>
        <translation>关闭查找</translation>
    </message>
</context>
<context>
    <name>AppKeys</name>
    <message>
        <source>Answer copied</source>
        <translation>已复制回答</translation>
    </message>
</context>
<context>
    <name>ConsentGate</name>
    <message>
        <source>Scroll</source>
        <translation>滚动</translation>
    </message>
</context>
<context>
    <name>ConversationExportDialog</name>
    <message>
        <source>Export conversation</source>
        <translation>导出对话</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Markdown (*.md)</source>
        <translation>Markdown (*.md)</translation>
    </message>
    <message>
        <source>Web page (*.html)</source>
        <translation>网页 (*.html)</translation>
    </message>
    <message>
        <source>Conversation exported</source>
        <translation>对话已导出</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>导出失败</translation>
    </message>
</context>
</TS>
