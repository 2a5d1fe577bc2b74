/*
 * Runs small scripts through the interpreter to pin down its behaviour. This covers variable
 * scoping, branches and loops, the step and nesting limits, blocking commands that suspend and
 * then assign the answer, sub-scripts, bracket and condition errors, and object variables. The
 * fixture's run and start helpers load a body into a runner tied to a progress store and a room,
 * with var and has_var reading the current scope. Error lines are compared both as console log
 * entries and as standard output, which is rate-limited and length-capped. The last test drives
 * the call parser and the object's typed getters with no runner.
 */
#include "game/kxScriptRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/kxDataReport.h"
#include "foundation/kxMessageLimit.h"
#include "kxScriptTestSupport.h"
#include "support/kxTestUtil.h"

using kxtest::ScriptTest;
using Lines = std::vector<std::string>;

namespace {

class Runner : public ScriptTest {};

TEST_F(Runner, VariablesScopesAndBranches) {
    struct Case {
        const char* body;
        const char* name;
        int expected;
    };
    // An inner int shadows the outer one only until its block closes, while a plain assignment
    // inside a block reaches the outer variable. A repeated "int a" with no value resets it to 0.
    // A line with an extra token ("5 6") or with arithmetic leaves the value unchanged, "true"
    // stores 1, trailing spaces are ignored, and an unknown name gives 0.
    const Case cases[] = {
        {"int a = 5\nif(a > 3)\n{\na = 1\n}", "a", 1},
        {"int a = 5\n{\nint a = 2\n}", "a", 5},
        {"int a = 5\n{\na = 2\n}", "a", 2},
        {"int a\na = 7\nint a", "a", 0},
        {"int x = 3\nx = 5 6", "x", 3},
        {"int x = 3\nint y = 4\nx = y + 1", "x", 3},
        {"int x = get_money()\nx = true", "x", 1},
        {"int x = -12  ", "x", -12},
        {"int x = nothing_here", "x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        run(c.body);
        EXPECT_EQ(var(c.name), c.expected);
    }
}

TEST_F(Runner, IfElseChainRunsExactlyOneBlock) {
    for (int a = 1; a <= 3; ++a) {
        SCOPED_TRACE(a);
        // The store is reset for each value of a, so "hits" counts only this run's branches and
        // must be exactly 1.
        progress->reset();
        run("int a = " + std::to_string(a) +
            "\nint r = 0\nif(a == 1) {\nr = 10\nadd_variable(hits)\n} else if(a == 2) {\nr = 20\nadd_variable(hits)\n} else "
            "{\nr = 30\nadd_variable(hits)\n}\nint after = 1");
        EXPECT_EQ(var("r"), a * 10);
        EXPECT_EQ(progress->get_variable("hits"), 1);
        EXPECT_EQ(var("after"), 1);
    }
}

TEST_F(Runner, WhileBodyGetsAFreshScopeEveryPass) {
    // Each pass redeclares Object o and int inner. Because the output is empty, no "already
    // created" warning is printed, which shows the body scope is replaced on every pass.
    const std::string out = run("while(get_variable(n) < 5)\n{\nadd_variable(n)\nObject o\no.x = 1\nint inner = 1\n}\nint done = 1");
    EXPECT_EQ(progress->get_variable("n"), 5);
    EXPECT_EQ(out, "");
    EXPECT_EQ(var("done"), 1);
    EXPECT_FALSE(has_var("inner"));
    // Only the top-level scope stays taken after the loop, so the body's scopes were all given
    // back.
    EXPECT_EQ(runner->get_free_scope_count(), kxScriptRunner::max_scopes - 1);
}

TEST_F(Runner, WhileTakesItsWholeCondition) {
    // If the part after && were lost, the loop would still stop at 5; an empty log shows the whole
    // condition parsed without errors.
    run("int k = 0\nwhile(get_variable(n) < 5 && k == 0)\n{\nadd_variable(n)\n}");
    EXPECT_EQ(progress->get_variable("n"), 5);
    EXPECT_TRUE(log().empty());
}

TEST_F(Runner, EndlessLoopEndsAtTheStepLimit) {
    start("while(1 == 1)\n{\nadd_variable(n)\n}");
    // 750 passes within a 3000-line budget means four counted lines per pass. Stepping again after
    // the limit still gives null, because the script has ended.
    runner->set_line_budget(3000);
    EXPECT_EQ(runner->step(0), nullptr);
    EXPECT_EQ(log(), Lines({"ERROR script: step limit reached."}));
    EXPECT_EQ(progress->get_variable("n"), 750);
    EXPECT_EQ(runner->step(0), nullptr);
}

TEST_F(Runner, NullScriptAndStepBeforeStartGiveNothing) {
    // A runner that was never started returns null. Started with a null script, it also returns
    // null and leaves its plain request at kind 14 with first and second -1.
    std::unique_ptr<kxScriptRunner> fresh(new kxScriptRunner());
    EXPECT_EQ(fresh->step(0), nullptr);
    fresh->start(progress, &room, nullptr);
    EXPECT_EQ(fresh->step(3), nullptr);
    EXPECT_EQ(fresh->get_plain_request().kind, 14);
    EXPECT_EQ(fresh->get_plain_request().first, -1);
    EXPECT_EQ(fresh->get_plain_request().second, -1);
    EXPECT_EQ(fresh->get_plain_request().third, 0);
}

TEST_F(Runner, BlockingCommandsSuspendAndAssignOnResumption) {
    const char* selection = "Object s\ns.positive = \"Yes\"\ns.negative = \"No\"\n";
    struct Case {
        std::string body;
        bool assigned;
    };
    // The answer reaches a variable only when the call is the right side of a declaration or an
    // assignment. A bare call drops it, so choice keeps 9.
    const Case cases[] = {
        {std::string(selection) + "int choice = do_selection(s)\nint after = choice", true},
        {std::string(selection) + "int choice = 9\nchoice = do_selection(s)\nint after = choice", true},
        {std::string(selection) + "int choice = 9\ndo_selection(s)\nint after = choice", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        start(c.body);
        kxScriptRequest* r = runner->step(0);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->kind, kxScriptRequest::SELECTION);
        EXPECT_EQ(static_cast<kxScriptSelectionRequest*>(r)->positive, "Yes");
        // step(2) resumes the suspended selection with answer 2; the rest of the script runs and
        // ends with no further request.
        EXPECT_EQ(runner->step(2), nullptr);
        EXPECT_EQ(var("choice"), c.assigned ? 2 : 9);
        EXPECT_EQ(var("after"), c.assigned ? 2 : 9);
    }
}

TEST_F(Runner, MissingObjectPassesTheCommandOver) {
    std::string out;
    // The dialogue for an unknown object prints a message and is skipped, so the first request
    // returned is the fade_in from the next line.
    start("int c = do_dialogue(nobody)\ndo_fade_in(5)");
    out = kxtest::capture_stdout([&] {
        kxScriptRequest* r = runner->step(0);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->kind, kxScriptRequest::FADE_IN);
    });
    EXPECT_EQ(out, "Error script: can't find object with name: nobody\n");
    // The declaration in the skipped line does not happen, so c never exists.
    EXPECT_FALSE(has_var("c"));
}

// Builds a script with n opening braces, one add_variable, n closing braces and a line after them.
std::string nested_blocks(int n) {
    std::string open, close;
    for (int i = 0; i < n; ++i) {
        open += "{\n";
        close += "}\n";
    }
    return open + "add_variable(inside)\n" + close + "add_variable(after)";
}

TEST_F(Runner, NineNestedBlocksRunATenthEndsTheScript) {
    run(nested_blocks(9));
    EXPECT_EQ(progress->get_variable("inside"), 1);
    EXPECT_EQ(progress->get_variable("after"), 1);
    EXPECT_TRUE(log().empty());

    progress->reset();
    // At ten levels the error ends the script before anything runs, so neither the inner line nor
    // the one after the blocks is counted.
    run(nested_blocks(10));
    EXPECT_EQ(progress->get_variable("inside"), 0);
    EXPECT_EQ(progress->get_variable("after"), 0);
    EXPECT_EQ(log(), Lines({"ERROR script: Way too nested script!"}));
}

TEST_F(Runner, SubScripts) {
    // Scripts 2 to 5 call one another in a chain, script 6 returns from two blocks deep, and
    // script 8 opens with a stray "}".
    room.add_script(2, "add_variable(two)\ndo_script(3)\nadd_variable(two_after)");
    room.add_script(3, "add_variable(three)\ndo_script(4)");
    room.add_script(4, "add_variable(four)\ndo_script(5)");
    room.add_script(5, "add_variable(five)");
    room.add_script(6, "int seen = outer\nadd_variable(six)\n{\n{\nif(seen == 4) {\nreturn\n}\n}\n}\nadd_variable(six_after_return)");
    // Script 8 is written as raw lines, so its unbalanced bracket stays in.
    kxtest::put_script_lines(*room.scripts, 8, {"int leak = 1", "}", "add_variable(eight_after)"});

    // three nested calls run; the fourth is one too many
    run("do_script(2)\nadd_variable(end)");
    // The call to script 5 fails, and so does everything after it: neither five, two_after nor end
    // is counted, so the whole script stops.
    EXPECT_EQ(progress->get_variable("four"), 1);
    EXPECT_EQ(progress->get_variable("five"), 0);
    EXPECT_EQ(progress->get_variable("end"), 0);
    EXPECT_EQ(log(), Lines({"ERROR script: out of sub scripts!", ""}));

    clear_log();
    // A missing sub-script also ends the caller; "end" never runs.
    run("add_variable(before)\ndo_script(7)\nadd_variable(end)");
    EXPECT_EQ(progress->get_variable("before"), 1);
    EXPECT_EQ(progress->get_variable("end"), 0);
    EXPECT_EQ(log(), Lines({"ERROR script: Can't find sub script:7"}));

    // return inside two blocks of a sub-script: the caller goes on after its call
    clear_log();
    // Script 6 reads the caller's outer, so seen is 4 and the return runs; otherwise
    // six_after_return would be 1.
    run("int outer = 4\ndo_script(6)\nint back = 1");
    EXPECT_EQ(progress->get_variable("six"), 1);
    EXPECT_EQ(progress->get_variable("six_after_return"), 0);
    EXPECT_EQ(var("back"), 1);
    // The return frees both of the sub-script's blocks and its own scope, so seen is gone and only
    // one scope stays taken.
    EXPECT_FALSE(has_var("seen"));
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(runner->get_free_scope_count(), kxScriptRunner::max_scopes - 1);

    // a "}" with no block open in the sub-script does not close the caller's scope
    run("{\ndo_script(8)\n}");
    EXPECT_EQ(progress->get_variable("eight_after"), 0);
    EXPECT_EQ(log(), Lines({"ERROR script: bracket closed but it was never opened."}));
}

TEST_F(Runner, SubScriptWithoutRoomEndsTheScript) {
    // Passing false runs the script without a room, so do_script has nowhere to look and the
    // script stops after "a".
    run("add_variable(a)\ndo_script(2)\nadd_variable(b)", false);
    EXPECT_EQ(progress->get_variable("a"), 1);
    EXPECT_EQ(progress->get_variable("b"), 0);
    EXPECT_EQ(log(), Lines({"ERROR script: no room for do_script"}));
}

// The loader leaves unbalanced scripts out; these come as lines (a cache, a typed line), and the
// interpreter's lines go to the console and to standard output.
TEST_F(Runner, BracketErrors) {
    // The unmatched "}" ends the script, so "b" never runs; the message goes to both the log and
    // standard output.
    std::string out = run_lines({"add_variable(a)", "}", "add_variable(b)"});
    EXPECT_EQ(progress->get_variable("b"), 0);
    EXPECT_EQ(log(), Lines({"ERROR script: bracket closed but it was never opened."}));
    EXPECT_EQ(out, "ERROR script: bracket closed but it was never opened.\n");

    clear_log();
    progress->reset();
    // The script ends while a block is still open, which gives the error and an empty log entry
    // after it.
    out = run_lines({"int a = 0", "if a == 1", "{", "add_variable(x)", "add_variable(y)"});
    EXPECT_EQ(progress->get_variable("x"), 0);
    EXPECT_EQ(log(), Lines({"ERROR script: Bracket not closed.", ""}));
    EXPECT_EQ(out, "ERROR script: Bracket not closed.\n");

    // a script run again and again prints its line once a second, the console gets every one
    clear_log();
    out.clear();
    // Clearing the limiter's record first means earlier tests that printed the same line cannot
    // hold back this first print.
    kxMessageLimit::forget_all();
    for (int i = 0; i < 5; ++i) out += run_lines({"}"});
    EXPECT_EQ(log().size(), 5u);
    EXPECT_EQ(out, "ERROR script: bracket closed but it was never opened.\n");
}

// A line too long to show whole is named by its first 256 bytes and "..." on standard output;
// the console keeps it whole.
TEST_F(Runner, ALongLineInAnErrorIsCutAt256Bytes) {
    const std::string line = "return " + std::string(300, 'x');
    kxMessageLimit::forget_all();
    // count=2 is the number of tokens in the line ("return" and the long word). Standard output
    // keeps the first 256 bytes and adds "...", while the log keeps the whole line.
    EXPECT_EQ(run_lines({line}), "ERROR script, problem at count=2: " + line.substr(0, 256) + "...\n");
    EXPECT_EQ(log(), Lines({"ERROR script, problem at count=2: " + line}));
}

// A script line echoed in an error is shown as a data line shows a name (control bytes as '?',
// held to 256 bytes as above); within a file's scope each message counts as its own kind.
TEST_F(Runner, EchoedScriptTextIsCutAndCleanedAsADataLine) {
    const std::string line = "return \x1b" + std::string(300, 'x');
    // The escape byte becomes '?' before the cut, so the shown text is still 256 bytes plus "...".
    const std::string shown = ("return ?" + std::string(300, 'x')).substr(0, 256) + "...";
    kxMessageLimit::forget_all();
    std::string out = run("int r = 0\n" + line);
    EXPECT_EQ(out, "ERROR script, problem at count=2: " + shown + "\n");

    std::string expected;
    out = kxtest::capture_stdout([&] {
        // Inside a data scope, each message text has its own count. Twenty of each are printed,
        // and the 21st of each is folded into one summary line per kind, named by its first
        // occurrence (id 0) and prefixed with the scope's file name.
        kxDataScope scope("scripts.xml");
        for (int i = 0; i < 21; ++i) {
            kx_script_error("ERROR script: Can't find object with id: ", i);
            kx_script_error("ERROR script: step limit reached.");
        }
    });
    for (int i = 0; i < 20; ++i)
        expected += "ERROR script: Can't find object with id: " + std::to_string(i) + "\nERROR script: step limit reached.\n";
    expected += "scripts.xml: 1 more lines like \"ERROR script: Can't find object with id: 0\" not shown\n";
    expected += "scripts.xml: 1 more lines like \"ERROR script: step limit reached.\" not shown\n";
    EXPECT_EQ(out, expected);
}

TEST_F(Runner, ConditionLines) {
    struct Case {
        const char* body;
        int expected_r;
        Lines console;
    };
    // A line whose token count does not fit is reported with the line as tokens and then skipped,
    // but the block after it still runs. "if(a = 1)" shows as "if a = 1", count=4, and sets r even
    // though a is 0. "return 5" does not return, so r becomes 1. Case three shows that && binds
    // tighter than ||: a==1 makes the whole condition true even though c==3 fails.
    const Case cases[] = {
        {"int a = 0\nint r = 0\nif(a = 1)\n{\nr = 1\n}", 1, {"ERROR script, problem at count=4: if a = 1"}},
        {"int a = 1\nint b = 2\nint r = 0\nif(a = 1 && b == 2) {\nr = 1\n}", 1,
         {"ERROR script: using = to compare equality. Correct form is == but still accepting code."}},
        {"int a = 1\nint r = 0\nif((a==1) || (b==2) && (c==3)) {\nr = 1\n}", 1, {}},
        {"int b = 2\nint r = 0\nif((a==1) || (b==2) && (c==3)) {\nr = 1\n}", 0, {}},
        {"int r = 0\nif(get_quest(3)) {\nr = 1\n}", 1, {"ERROR script, problem at count=2: if get_quest(3)"}},
        {"int r = 0\nreturn 5\nr = 1", 1, {"ERROR script, problem at count=2: return 5"}},
        {"int r = 1\nreturn\nr = 2", 1, {}},
        {"int r = 0\nif(1 == 1 && 2) {\nr = 1\n}", 0, {"ERROR script: condition check is bugged."}},
        {"int r = 0\nif(1 && == 2) {\nr = 1\n}", 0,
         {"ERROR script: wrong comparison type in condition. Setting to false."}},
        {"int r = 0\nif(\"abc\" == 0) {\nr = 1\n}", 1, {}},
        {"int r = 0\nif(2 >= 2 && 1 <= 0 || 3 != 4) {\nr = 1\n}", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        clear_log();
        run(c.body);
        EXPECT_EQ(var("r"), c.expected_r);
        EXPECT_EQ(log(), c.console);
    }
}

TEST_F(Runner, ConditionTokensGroupAndReduce) {
    // One step runs the declaration, so a is 1 in the current scope when the token lists below are
    // evaluated directly.
    start("int a = 1");
    runner->step(0);
    struct Case {
        const char* tokens;
        bool holds;
    };
    // Tokens come split on spaces. Parentheses group, and a lone unmatched "(" or ")" beside a
    // comparison is tolerated. A bare ")", connectives with no comparisons, and two comparisons
    // with no connective between them all give false without logging.
    const Case cases[] = {
        {"( a == 0 ) || ( ( a == 1 ) && a < 2 )", true},
        {"a == 0 && a == 1 || a == 1", true},
        {"a == 1 && ( a == 0 || a == 1 )", true},
        {"a == 1 && ( a == 0 || a == 2 )", false},
        {"a == 1 )", true},
        {"( a == 1", true},
        {")", false},
        {"&& ||", false},
        {"a == 1 a == 0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tokens);
        kxStringList t;
        kxString(c.tokens).split_quoted(t, " ");
        EXPECT_EQ(runner->evaluate_condition(t, 0), c.holds);
    }
    EXPECT_TRUE(log().empty());
    kxStringList t;
    // An empty pair of parentheses logs an error and makes the whole condition false, even though
    // "|| a == 1" alone would hold.
    kxString("( ) || a == 1").split_quoted(t, " ");
    EXPECT_FALSE(runner->evaluate_condition(t, 0));
    EXPECT_EQ(log(), Lines({"ERROR script: got () in the condition which does nothing."}));
}

TEST_F(Runner, ObjectVariables) {
    // "Object d = e" copies e's pairs. The second run starts clean, so e is unknown, the copy
    // fails with a message, and d is still created, with no pairs.
    std::string out = run("Object e\ne.k = \"v\"\nObject d = e\nint n = 0");
    EXPECT_EQ(out, "");
    out = run("Object d = e");
    EXPECT_EQ(out, "Error script: can't find object with name: e\n");
    EXPECT_EQ(runner->get_current_scope()->find_object("d")->get_pair_count(), 0);

    // Values are stored as text: true becomes "true", and get_money() and do_dialogue(d) both
    // store "0". Declaring d again only warns and keeps its pairs, and "c = d" copies all four of
    // them.
    out = run("Object d\nd.text = \"hi there\"\nd.shake = true\nd.n = get_money()\nd.r = do_dialogue(d)\nObject d\nObject c\nc = d");
    EXPECT_EQ(out, "Script WARNING, Object with name : d already created.\n");
    kxScriptScope* s = runner->get_current_scope();
    kxScriptObject* d = s->find_object("d");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->get_string("text"), "hi there");
    EXPECT_EQ(d->get_string("shake"), "true");
    EXPECT_EQ(d->get_string("n"), "0");
    EXPECT_EQ(d->get_string("r"), "0");
    EXPECT_EQ(s->find_object("c")->get_pair_count(), 4);
}

TEST(ScriptCall, ArgumentsAndBools) {
    struct Case {
        const char* token;
        const char* name;
        std::vector<std::string> args;
    };
    // Empty arguments between commas are kept, but a trailing empty one is dropped. A nested call
    // and a quoted comma stay in one argument, with the quotes kept. A missing ")" is tolerated,
    // text after ")" is ignored, and a token without "(" is a name with no arguments.
    const Case cases[] = {
        {"f()", "f", {}},
        {"f(a,,b)", "f", {"a", "", "b"}},
        {"f(a,g(b,c))", "f", {"a", "g(b,c)"}},
        {"f(a,)", "f", {"a"}},
        {"f(\"x,y\",2)", "f", {"\"x,y\"", "2"}},
        {"f(a,b", "f", {"a", "b"}},
        {"f(a)tail", "f", {"a"}},
        {"plain", "plain", {}},
        {"f(g(h(1),2)", "f", {"g(h(1)", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        kxString name;
        kxStringList args;
        parse_script_call(kxString(c.token), name, args);
        EXPECT_EQ(name, c.name);
        std::vector<std::string> got;
        for (const kxString& a : args) got.push_back(a.get_chars());
        EXPECT_EQ(got, c.args);
    }

    kxScriptObject o;
    // Any whole number other than 0 is true, as are the exact words "true", "yes", "y" and "on".
    // Matching is case-sensitive ("True" is false), and "2x" is not a number here.
    const char* values[] = {"1", "-2", "true", "yes", "y", "on", "0", "no", "True", "2x"};
    const bool expected[] = {true, true, true, true, true, true, false, false, false, false};
    for (int i = 0; i < 10; ++i) {
        o.set_string("k", values[i]);
        EXPECT_EQ(o.get_bool("k"), expected[i]) << values[i];
    }
    EXPECT_FALSE(o.get_bool("absent"));
    // get_int reads the leading digits and stops at the first letter, so "12abc" gives 12. Absent
    // keys give false, 0 and an empty string.
    o.set_string("n", "12abc");
    EXPECT_EQ(o.get_int("n"), 12);
    EXPECT_EQ(o.get_int("absent"), 0);
    EXPECT_EQ(o.get_string("absent"), "");
}

}  // namespace
