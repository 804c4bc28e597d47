/*
 * Draws random identifiers from one generator, seeded at first use and shared by both kinds of
 * code.
 */
#include "server/codes.h"

#include <random>

namespace lumeno {

namespace {

std::mt19937 &generator()
{
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

QString draw(int n, const char *alphabet, int size)
{
    if (n <= 0)
        return {};
    std::uniform_int_distribution<int> pick(0, size - 1);
    QString out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.append(QChar::fromLatin1(alphabet[pick(generator())]));
    return out;
}

}  // namespace

QString generateCode(int n)
{
    // sizeof counts the closing null of the literal; taking one off keeps it out of the codes.
    return draw(n, kCodeAlphabet, int(sizeof(kCodeAlphabet) - 1));
}

QString generateNumericCode(int n)
{
    return draw(n, "0123456789", 10);
}

}  // namespace lumeno
