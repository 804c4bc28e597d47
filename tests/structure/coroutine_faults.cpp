// What the coroutine rule keeps out (CONVENTIONS.md), shown with the
// compiler itself. Not part of the build; run it by hand:
//   g++ -std=c++20 -O2 tests/structure/coroutine_faults.cpp -o /tmp/faults && /tmp/faults
// GCC 12 prints a fault beside each shape marked "unsafe"; clang 14 none.
// Each shape runs in a child process of its own: some end in a crash.
#include <sys/wait.h>
#include <unistd.h>

#include <coroutine>
#include <csignal>
#include <cstdio>
#include <deque>
#include <exception>
#include <set>
#include <string>
#include <utility>

// An object that owns memory and counts its lives.
static std::set<const void *> live;
static int destroyedTwice = 0;
struct Owned {
    std::string text = std::string(40, 'x');
    Owned() { live.insert(this); }
    Owned(const Owned &o) : text(o.text) { live.insert(this); }
    Owned(Owned &&o) noexcept : text(std::move(o.text)) { live.insert(this); }
    ~Owned()
    {
        if (!live.erase(this))
            ++destroyedTwice;
    }
};
struct Aggregate {
    Owned owned;
    int n = 0;
};

// The smallest eager task, resumed from a queue as from an event loop.
static std::deque<std::coroutine_handle<>> queue;
struct Later {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { queue.push_back(h); }
    void await_resume() const noexcept {}
};
struct Task {
    struct promise_type {
        int value = 0;
        std::coroutine_handle<> waiter;
        Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        struct Final {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept
            {
                return h.promise().waiter ? h.promise().waiter : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        Final final_suspend() noexcept { return {}; }
        void return_value(int v) { value = v; }
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> h;
    explicit Task(std::coroutine_handle<promise_type> h) : h(h) {}
    Task(Task &&o) noexcept : h(std::exchange(o.h, {})) {}
    ~Task()
    {
        if (h)
            h.destroy();
    }
    bool await_ready() const { return h.done(); }
    void await_suspend(std::coroutine_handle<> w) { h.promise().waiter = w; }
    int await_resume() { return h.promise().value; }
};

Task flag() { co_await Later{}; co_return 1; }
Task takes(Aggregate a) { co_await Later{}; co_return a.n; }
Task takesOwned(Owned) { co_await Later{}; co_return 1; }
template <typename F> Task calls(F f) { co_await Later{}; co_return f(); }
int peek(const Aggregate &a) { return a.n; }

// Unsafe: a braced aggregate, or a lambda with a capture that owns memory,
// anywhere in the full-expression of a co_await.
Task bracedArgument() { co_return co_await takes(Aggregate{Owned(), 1}); }
Task bracedBeside() { co_return co_await flag() + peek(Aggregate{}); }
Task lambdaArgument() { co_return co_await calls([o = Owned()] { return int(o.text.size()); }); }
Task bracedResult() { Owned o; co_return peek(Aggregate{o, co_await flag()}); }
// Unsafe: a co_await in a condition, in a coroutine whose body declares
// nothing at its outermost level.
Task awaitInCondition() { if (co_await flag()) co_return 1; co_return 0; }
// Safe: the same with the temporaries in a statement of their own, a class
// with constructors, or the awaited value named.
Task namedTask() { Task t = takes(Aggregate{Owned(), 1}); co_return co_await std::move(t); }
Task classTemporary() { co_return co_await takesOwned(Owned{}); }
Task namedValue() { const int got = co_await flag(); if (got) co_return 1; co_return 0; }

template <typename Shape> void show(const char *name, bool unsafe, Shape shape)
{
    std::fflush(stdout);
    if (const pid_t child = fork(); child == 0) {
        {
            Task task = shape();
            while (!queue.empty()) {
                auto next = queue.front();
                queue.pop_front();
                next.resume();
            }
        }
        _exit(destroyedTwice || !live.empty() ? 3 : 0);
    } else {
        int status = 0;
        waitpid(child, &status, 0);
        const char *what = !WIFSIGNALED(status)           ? (WEXITSTATUS(status) ? "destroyed an object twice" : "fine")
                           : WTERMSIG(status) == SIGABRT ? "freed memory twice"
                                                         : "crashed";
        std::printf("%-6s %-18s %s\n", unsafe ? "unsafe" : "safe", name, what);
    }
}

int main()
{
    show("bracedArgument", true, bracedArgument);
    show("bracedBeside", true, bracedBeside);
    show("lambdaArgument", true, lambdaArgument);
    show("bracedResult", true, bracedResult);
    show("awaitInCondition", true, awaitInCondition);
    show("namedTask", false, namedTask);
    show("classTemporary", false, classTemporary);
    show("namedValue", false, namedValue);
}
