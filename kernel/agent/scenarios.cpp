/*
 * Chooses a scripted answer by the first word of a message and plays it on an AgentRun.
 * runScenario at the end splits the message, reads optional arguments and awaits one coroutine,
 * which in turn awaits the run's steps one after another, so the order of the statements is the
 * order of the events. The run is the only shared state; it is passed by reference and has to
 * outlive the scenario. Nothing here catches exceptions, so a RunStopped thrown by a waiting step
 * leaves the scenario at that point and skips the rest.
 */
#include "agent/scenarios.h"

#include "agent/agent_run.h"
#include "agent/control_texts.h"
#include "agent/scenario_texts.h"
#include "model/model_answer.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

using scenario_texts::keywordList;

// GCC 12 cannot place QStringLiteral's array temporaries in a coroutine frame.
QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// Marks every line, empty ones included, so that a message of several paragraphs stays one
// quotation: "a", an empty line and "b" become "> a", "> " and "> b". An empty message would still
// give one marked line, which is why defaultReply checks first.
QString quoted(const QString& message)
{
    QStringList lines = message.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line.prepend(text("> "));
    return lines.join(QLatin1Char('\n'));
}

QString defaultReasoning(const RunRequest& r)
{
    // Trimmed as in defaultReply, so a message of spaces alone counts as empty in both the
    // reasoning and the reply.
    return r.text.trimmed().isEmpty()
        ? text("The message has only an image. I'll describe what I received and list the scenarios.")
        : text("The message starts with no scenario keyword, so I'll quote it and answer briefly 🙂.");
}

QString defaultReply(const RunRequest& r)
{
    // A prefix test, so "zh", "zh-CN" and "zh_TW" all choose Chinese; every other locale, also an
    // empty one, gets English.
    const bool zh = r.locale.startsWith(QLatin1String("zh"));
    const QString message = r.text.trimmed();
    QString answer = zh ? text("## 收到\n\n") : text("## Got it\n\n");
    if (!message.isEmpty())
        answer += (zh ? text("你写道：\n\n") : text("You wrote:\n\n")) + quoted(message) + text("\n\n");
    // The size is rounded up to whole kilobytes: 1 byte shows as 1 KB, 1024 as 1 and 1500 as 2.
    if (!r.attachmentMime.isEmpty())
        answer += text("You attached an image (%1, %2 KB).\n\n").arg(r.attachmentMime).arg((r.attachmentBytes + 1023) / 1024);
    // Characters outside the basic plane and CJK text, so that a stream cut by
    // UTF-16 code units splits some of them in two.
    answer += zh ? text("表情符号也能完整传过来：😀🎉👍🏽🚀🧪，还有国旗 🇨🇳。\n\n")
                 : text("Emoji survive the stream: 😀🎉👍🏽🚀🧪 and the flag 🇨🇳 too, as does 中文.\n\n");
    answer += zh ? text("这是参考内核的演示智能体。以下面的关键词开头，可以看到各个场景：\n\n")
                 : text("This is the demo agent of the reference kernel. Start a message with one of these words to see a scenario:\n\n");
    return answer + keywordList();
}

// Texts are built outside the coroutines and handed over as named values: GCC 12 mishandles
// class temporaries of a conditional expression inside a co_await expression.
QCoro::Task<void> defaultAnswer(AgentRun& run)
{
    const QString reasoning = defaultReasoning(run.request());
    const QString reply = defaultReply(run.request());
    co_await run.think(reasoning);
    co_await run.say(reply);
}

QCoro::Task<void> markdown(AgentRun& run)
{
    co_await run.think(text("A tour of the formatting: headings, lists, a table, code blocks, every math form and links."));
    co_await run.say(scenario_texts::markdownShowcase());
}

// Tool inputs and outputs are built before each co_await: GCC 12 cannot keep the arrays
// behind braced initializer lists alive across a suspension point.
QCoro::Task<void> tools(AgentRun& run)
{
    co_await run.think(text("I'll search first, then read two files, grep for open work and run the tests."));
    co_await run.say(text("Let me look into the project.\n\n"));

    Json input = Json::object();
    input["query"] = "orvane kernel streaming protocol";
    Json output = Json::array();
    // The address starts as a std::string because two character pointers can't be added.
    for (const char* page : { "streaming", "tools", "reconnect" })
        output.push_back(Json::object({ { "title", page }, { "url", std::string("https://example.com/") + page } }));
    co_await run.tool(text("web_search"), input, text("3 results for \"orvane kernel streaming protocol\""), output);

    // tool() takes the input by reference. Replacing or changing it is fine here because the
    // previous call has been awaited to its end.
    input = Json::object();
    input["file_path"] = "/workspace/src/parser.cpp";
    co_await run.tool(text("Read"), input, text("Read 142 lines from parser.cpp"), Json("int parse(const std::string& text) { ... }"));
    // Only the path changes; the rest of the input is reused for the second read.
    input["file_path"] = "/workspace/README.md";
    co_await run.tool(text("Read"), input, text("Read 38 lines from README.md"), Json("# Workspace\n..."));

    input = Json::object();
    input["pattern"] = "TODO";
    input["path"] = "/workspace/src";
    co_await run.tool(text("Grep"), input, text("Found 3 matches in 2 files"),
        Json("src/parser.cpp:17: // TODO: escapes\nsrc/lexer.cpp:88: // TODO: unicode"));

    input = Json::object();
    input["command"] = "ctest --output-on-failure";
    input["description"] = "Run the test suite";
    // The last argument marks the result as an error. That concerns the tool alone: the run goes
    // on and the answer reports the failure.
    co_await run.tool(text("Bash"), input, text("Exit code 8: 1 of 12 tests failed (tst_parser)"),
        Json("The following tests FAILED:\n  4 - tst_parser"), true);
    // The table repeats the numbers of the tool results above, so they have to be changed
    // together.
    co_await run.say(text("## What I found\n\n"
                          "| Step | Result |\n|---|---|\n"
                          "| Search | 3 pages about the protocol |\n"
                          "| Read | `parser.cpp`, `README.md` |\n"
                          "| Grep | 3 open TODOs |\n"
                          "| Tests | 1 of 12 failing: `tst_parser` |\n\n"
                          "The failing test points at escape handling in the parser."));
}

// A tool that must be allowed first; a denial becomes an errored result.
QCoro::Task<void> guardedTool(AgentRun& run, const QString& name, const Json& input, const QString& doneText, const Json& output)
{
    // The question comes before the tool call, so the call is streamed only once a decision is
    // there. The parameters are references that stay valid across the suspension because the
    // caller awaits this coroutine in the same expression that creates its temporaries.
    const QString decision = co_await run.askPermission(name, input);
    // The id ties the later result to this call; both outcomes below have to use it, or the call
    // would stay without a result.
    const QString id = run.toolCall(name, input);
    co_await run.pause(3);
    // Only the exact word "allow" lets the tool succeed; any other decision is treated as a
    // denial.
    if (decision == QLatin1String("allow"))
        run.toolResult(id, name, input, doneText, output, false);
    else
        run.toolResult(id, name, input, text("Permission denied by the user"), Json("denied"), true);
    co_await run.pause();
}

QCoro::Task<void> permission(AgentRun& run)
{
    co_await run.think(text("Cleaning the build folder needs Bash, which asks before it runs."));
    co_await run.say(text("I need to remove the old build output first.\n\n"));
    Json input = Json::object();
    input["command"] = "rm -rf ./build";
    input["description"] = "Remove the build folder";
    // The output is a fixed text handed over in advance; guardedTool uses it only when the user
    // allows the tool.
    co_await guardedTool(run, text("Bash"), input, text("Removed ./build (124 files)"), Json("removed 124 files"));
    co_await run.say(text("Done. The next build starts from a clean folder."));
}

QCoro::Task<void> subagent(AgentRun& run)
{
    co_await run.think(text("The release notes need a web page; a research sub-agent can fetch it."));
    co_await run.say(text("I'll hand the research to a sub-agent.\n\n"));
    Json taskInput = Json::object();
    taskInput["description"] = "Summarize the latest release notes";
    taskInput["subagent_type"] = "researcher";
    // toolCall and toolResult are used separately instead of tool(), because the permission
    // question has to fall between them, while the sub-agent's task is still open.
    const QString task = run.toolCall(text("Task"), taskInput);
    co_await run.pause(3);
    Json fetchInput = Json::object();
    fetchInput["url"] = "https://example.com/changelog";
    fetchInput["prompt"] = "List the changes of the latest release";
    // The third argument names the sub-agent as the one who asks; guardedTool leaves it empty for
    // the main agent.
    const QString decision = co_await run.askPermission(text("WebFetch"), fetchInput, text("researcher-1"));
    co_await run.pause(3);
    // One flag decides the summary, the output, the error mark and the closing reply, so that they
    // can't contradict each other.
    const bool allowed = decision == QLatin1String("allow");
    const QString summary = allowed ? text("Sub-agent read the changelog: 3 changes") : text("Sub-agent was not allowed to fetch the page");
    const Json output(allowed ? "1. Faster start-up\n2. Dark theme\n3. Fixed reconnects" : "permission denied");
    // The task is closed on both paths, as an error when the fetch was denied.
    run.toolResult(task, text("Task"), taskInput, summary, output, !allowed);
    co_await run.pause();
    const QString reply = allowed ? text("The latest release brings **faster start-up**, a **dark theme** and **fixed reconnects**.")
                                  : text("Without the page I can't summarize the release notes.");
    co_await run.say(reply);
}

QCoro::Task<void> question(AgentRun& run)
{
    co_await run.think(text("To plan the trip I need the destination, the interests and any notes."));
    co_await run.say(text("Before I plan the trip, a few questions.\n\n"));
    const Json answers = co_await run.askQuestions(scenario_texts::tripQuestions());
    // An empty map means that the user skipped the questions. Without this early end the reply
    // would be a table with a heading and no rows.
    if (answers.empty()) {
        co_await run.say(text("You skipped the questions, so I'll plan a relaxed weekend in Lisbon."));
        co_return;
    }
    QString table = text("## Your answers\n\n| Question | Answer |\n|---|---|\n");
    // An iterator loop, since both key and value are needed. An answer that isn't a string gives
    // an empty cell, as get<std::string>() wouldn't fit it. The two-argument arg() fills both
    // places in one pass, so a "%2" in a question's text isn't replaced by the answer.
    for (auto it = answers.begin(); it != answers.end(); ++it)
        table += text("| %1 | %2 |\n").arg(toQ(it.key()), it->is_string() ? toQ(it->get<std::string>()) : QString());
    co_await run.say(table + text("\nI'll plan around these."));
}

// One row of the plan: the two wordings shown in the list, and the tool call that carries the step
// out. inputKey is the name of the single input that tool gets, with inputValue as its value.
struct TodoStep {
    const char* content;
    const char* activeForm;
    const char* tool;
    const char* inputKey;
    const char* inputValue;
    const char* result;
};

const TodoStep kTodoSteps[] = {
    { "Read the failing test", "Reading the failing test", "Read", "file_path", "/workspace/tests/tst_parser.cpp", "Read 64 lines" },
    { "Fix the escape handling", "Fixing the escape handling", "Edit", "file_path", "/workspace/src/parser.cpp", "Changed 6 lines" },
    { "Run the test suite", "Running the test suite", "Bash", "command", "ctest", "12 of 12 tests passed" },
};

// The to-do list with step `current` in progress (or done), earlier ones done, later ones open.
Json todoList(int current, bool currentDone)
{
    Json todos = Json::array();
    for (int i = 0; i < int(std::size(kTodoSteps)); ++i) {
        // For step 1 in progress the three items are completed, in_progress and pending; with
        // currentDone set they are completed, completed and pending. A current of -1 matches no
        // item and leaves all of them pending.
        const char* status = i < current || (i == current && currentDone) ? "completed" : i == current ? "in_progress" : "pending";
        Json item = Json::object();
        item["content"] = kTodoSteps[i].content;
        item["status"] = status;
        item["activeForm"] = kTodoSteps[i].activeForm;
        todos.push_back(item);
    }
    return todos;
}

QCoro::Task<void> todo(AgentRun& run)
{
    co_await run.think(text("Three steps: read the test, fix the parser, run the suite."));
    // The plan is shown with every step open before the first one starts.
    run.todos(todoList(-1, false));
    co_await run.say(text("Here's the plan; I'll keep the list up to date.\n\n"));
    for (int i = 0; i < int(std::size(kTodoSteps)); ++i) {
        // The whole list is passed each time, not a change to it, so every call has to describe
        // all steps.
        run.todos(todoList(i, false));
        Json input = Json::object();
        input[kTodoSteps[i].inputKey] = kTodoSteps[i].inputValue;
        co_await run.tool(text(kTodoSteps[i].tool), input, text(kTodoSteps[i].result), Json("ok"));
        run.todos(todoList(i, true));
        // Leaves the finished state standing for a moment before the next round marks the
        // following step as in progress.
        co_await run.pause();
    }
    co_await run.say(text("All three steps are done and the suite is green."));
}

QCoro::Task<void> verifyPass(AgentRun& run)
{
    co_await run.think(text("The sum of the first n odd numbers is n squared."));
    co_await run.say(text("The sum of the first 10 odd numbers is **100**, because $1 + 3 + \\dots + (2n-1) = n^2$."));
    // The check comes after the complete answer and the verdict after the check, since each refers
    // to what was streamed before it.
    co_await run.verify(text("Checking: 1+3+5+7+9+11+13+15+17+19 = 100, and 10² = 100. The answer holds."));
    run.verdict(text("pass"));
}

QCoro::Task<void> verifyRevise(AgentRun& run)
{
    co_await run.think(text("The capital of Australia."));
    co_await run.say(text("The capital of Australia is Sydney."));
    co_await run.verify(text("Sydney is the largest city, but the seat of government is Canberra."));
    // The second argument gives the reason for the revision; a "pass" goes without one.
    run.verdict(text("revise"), text("The answer named Sydney; the capital of Australia is Canberra."));
    co_await run.pause();
    // Has to come between the rejected answer and the new one, so that the next say() starts the
    // replacement instead of continuing the wrong sentence. The new text is then checked again,
    // and the run ends with a second verdict.
    run.answerReplace();
    co_await run.say(text("The capital of Australia is **Canberra**. Sydney is its largest city."));
    co_await run.verify(text("Canberra is correct."));
    run.verdict(text("pass"));
}

QString fenced(const Json& package)
{
    // The fences need lines of their own: the line breaks inside are added here, the empty line
    // before the block comes from the callers. JSON escapes line breaks within strings, so the
    // app's script can't produce a line that closes the block early.
    return text("```visualpackage\n") + toQ(package.dump(2)) + text("\n```");
}

QCoro::Task<void> chart(AgentRun& run)
{
    // One package serves twice: in compact form as the tool result's visual package, and indented
    // in the fenced block. Both therefore show the same chart with the same visualId.
    const Json pkg = scenario_texts::revenueChartPackage();
    co_await run.think(text("I'll draw the monthly revenue against the target."));
    co_await run.say(text("Here is the monthly revenue as an interactive chart.\n\n"));
    Json input = Json::object();
    input["type"] = "bar";
    input["title"] = "Monthly revenue 2025";
    co_await run.tool(text("render_chart"), input, text("Rendered a bar chart with 6 months"), Json("chart-revenue-2025"), false,
        toQ(pkg.dump()));
    co_await run.say(text("The same chart as a fenced block:\n\n") + fenced(pkg) + text("\n\nRevenue passed the target in May and June."));
}

QCoro::Task<void> app(AgentRun& run)
{
    const Json pkg = scenario_texts::tipCalculatorPackage();
    co_await run.think(text("A small tip calculator fits in a visual package."));
    co_await run.say(text("I built a tip calculator you can use right here.\n\n"));
    Json input = Json::object();
    input["name"] = "Tip calculator";
    // The content repeats the package's visualId and the input its title, both written out here as
    // literals.
    co_await run.tool(text("build_app"), input, text("Built an app with 3 inputs"), Json("app-tip-calculator"), false, toQ(pkg.dump()));
    co_await run.say(text("And as a fenced block:\n\n") + fenced(pkg));
}

QCoro::Task<void> failing(AgentRun& run)
{
    co_await run.think(text("Starting an answer that will fail halfway."));
    // The sentence breaks off so that the error visibly arrives in the middle of an answer that
    // has already been streamed.
    co_await run.say(text("Here is the first half of the answer, and then"));
    co_await run.pause(2);
    run.failWith(text("model_overloaded"), text("The model stopped in the middle of the answer (demo error)."));
}

QCoro::Task<void> rateLimited(AgentRun& run)
{
    co_await run.say(text("Here is the start of an answer that the server cuts short, "));
    // With false the error goes out without the conversation's id, unlike the one in failing(), so
    // a client has to treat it as an error of the connection.
    run.failWith(text("rate_limited"), text("Too many requests, try in 60 s"), false);
}

// Text a terminal would act on, in every stream of an answer.
QCoro::Task<void> controls(AgentRun& run, bool fail)
{
    // Both parts are read by index without a check, so answerParts() has to return at least two.
    const QStringList parts = control_texts::answerParts();
    co_await run.think(control_texts::reasoning());
    co_await run.say(parts[0]);
    Json input = Json::object();
    input["file_path"] = toStd(control_texts::toolPath());
    co_await run.tool(text("Read"), input, control_texts::toolDescription(), Json("3 lines"));
    co_await run.say(parts[1]);
    // Without "fail" the run simply ends after the second part.
    if (fail)
        run.failWith(text("agent_failed"), control_texts::errorMessage());
}

QCoro::Task<void> remind(AgentRun& run, int seconds, const QString& what)
{
    // Both fields are set before the first suspension, so they are in place however far the reply
    // gets. Other scenarios leave the seconds at -1, which makes 0 a real delay.
    run.reminderSeconds = seconds;
    run.reminderDescription = what.isEmpty() ? text("Reminder") : what;
    const QString unit = seconds == 1 ? text("second") : text("seconds");
    // The description goes in last, together with the unit, so a percent sign followed by a digit
    // in the user's words isn't taken for a placeholder. "#remind 5 tea" gives "in 5 seconds:
    // *tea*".
    const QString reply = text("Okay, I'll remind you in %1 %2: *%3*.").arg(seconds).arg(unit, run.reminderDescription);
    co_await run.say(reply);
}

QCoro::Task<void> longOne(AgentRun& run, int kilobytes, bool mixed)
{
    // Announces the requested size; the text itself can end a few bytes below it because of the
    // cut at a character border.
    co_await run.think(text("Writing a long answer of %1 KB.").arg(kilobytes));
    // Named first: GCC 12 destroys the temporary of a conditional inside co_await twice.
    const QString answer = mixed ? scenario_texts::mixedLongAnswer(kilobytes) : scenario_texts::longAnswer(kilobytes);
    co_await run.say(answer);
}

} // namespace

QCoro::Task<void> runScenario(AgentRun& run)
{
    // Any run of white space separates words, line breaks included, so a keyword may stand alone
    // on the first line of a longer message.
    const QStringList words = run.request().text.trimmed().split(QRegularExpression(text("\\s+")), Qt::SkipEmptyParts);
    const QString keyword = words.isEmpty() ? QString() : words.first().toLower();
    // Reads the second word as a number. A missing, unreadable or overflowing one gives the
    // fallback, one out of range is moved to the nearest limit: "#long" and "#long abc" give 32,
    // "#long 9000" gives 8192 and "#remind -5" gives 0.
    auto number = [&](int fallback, int min, int max) {
        bool ok = false;
        const int v = words.size() > 1 ? words[1].toInt(&ok) : 0;
        return ok ? qBound(min, v, max) : fallback;
    };

    // Keywords are tested first, so they start their scenario even when a model is configured.
    // Everything else, an empty message included, goes to the model if there is one and to
    // defaultAnswer otherwise.
    if (keyword == QLatin1String("#markdown"))
        co_await markdown(run);
    else if (keyword == QLatin1String("#tools"))
        co_await tools(run);
    else if (keyword == QLatin1String("#permission"))
        co_await permission(run);
    else if (keyword == QLatin1String("#subagent"))
        co_await subagent(run);
    else if (keyword == QLatin1String("#question"))
        co_await question(run);
    else if (keyword == QLatin1String("#todo"))
        co_await todo(run);
    else if (keyword == QLatin1String("#verify"))
        co_await verifyPass(run);
    else if (keyword == QLatin1String("#revise"))
        co_await verifyRevise(run);
    else if (keyword == QLatin1String("#chart"))
        co_await chart(run);
    else if (keyword == QLatin1String("#app"))
        co_await app(run);
    else if (keyword == QLatin1String("#error"))
        co_await failing(run);
    else if (keyword == QLatin1String("#ratelimit"))
        co_await rateLimited(run);
    else if (keyword == QLatin1String("#controls"))
        co_await controls(run, words.value(1).toLower() == QLatin1String("fail"));
    else if (keyword == QLatin1String("#remind")) {
        // Everything after the second word is the description, joined with single spaces. It is
        // empty when nothing follows, and remind() then puts "Reminder" in its place.
        const QString what = words.mid(2).join(QLatin1Char(' '));
        co_await remind(run, number(10, 0, 86400), what);
    }
    else if (keyword == QLatin1String("#long"))
        co_await longOne(run, number(32, 1, 8192), words.value(2).toLower() == QLatin1String("mixed"));
    else if (ModelEndpoint* model = run.model())
        co_await modelAnswer(run, *model);
    else
        co_await defaultAnswer(run);
}
