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
</context>
<context>
    <name>RenameSessionDialog</name>
    <message>
        <source>Rename conversation</source>
        <translation>重命名对话</translation>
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
    <name>MarkdownVisualPlaceholder</name>
    <message>
        <source>Interactive visuals are not shown here yet.</source>
        <translation>此处暂不显示交互式图表。</translation>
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
</TS>
