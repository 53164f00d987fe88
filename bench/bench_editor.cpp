// The SQL editor widget on a 20 MB script, offscreen: time to the first paint after the text is
// set, to bring the end into view (everything above it is styled on the way), and to type a
// character at the end (key press to the repaint). Prints figures; nothing is asserted.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QtCore/QElapsedTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include "uSyntaxEditor.h"

namespace {

QByteArray MakeScript(qsizetype size) {
    QByteArray s;
    s.reserve(size + 4096);
    int i = 0;
    while (s.size() < size) {
        s += "/* Statement " + QByteArray::number(i) + "\r\n   loads one customer */\r\n";
        s += "INSERT INTO CUSTOMERS (ID, NAME, CITY, CREATED) VALUES (" + QByteArray::number(i) +
             ", 'Customer ''" + QByteArray::number(i) + "''', 'Springfield', CURRENT_TIMESTAMP); -- row\r\n";
        s += "SELECT UPPER(c.NAME), COUNT(*) FROM CUSTOMERS c JOIN ORDERS o ON o.CUST_ID = c.ID WHERE c.ID > " +
             QByteArray::number(i * 7) + " GROUP BY 1;\r\n";
        ++i;
    }
    return s;
}

// Runs events until the memo painted more than `paints` times (or 10 s passed)
void WaitForPaint(TSyntaxMemo& memo, int paints) {
    QElapsedTimer guard;
    guard.start();
    while (memo.PaintCount() <= paints && guard.elapsed() < 10000) QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The size in MB may be given as the first argument (20 by default)
    const int megabytes = argc > 1 ? qMax(1, atoi(argv[1])) : 20;
    const QByteArray script = MakeScript(qsizetype(megabytes) * 1024 * 1024);

    TSyntaxMemo memo;
    memo.resize(1000, 700);
    GetEditorSettings(stFirebird, &memo);
    memo.show();
    QApplication::processEvents();

    QElapsedTimer t;
    t.start();
    memo.SetUtf8Text(script);
    const qint64 setTextMs = t.elapsed();
    const int paints = memo.PaintCount();
    memo.update();
    WaitForPaint(memo, paints);
    const qint64 firstPaintMs = t.elapsed();
    const qint64 styledAtOpen = memo.SyntaxLexer()->StyledBytes();

    t.restart();
    const int lastLine = memo.lines() - 1;
    memo.setCursorPosition(lastLine, memo.text(lastLine).size());
    memo.ensureCursorVisible();
    WaitForPaint(memo, memo.PaintCount());
    const qint64 toEndMs = t.elapsed();
    const qint64 styledAtEnd = memo.SyntaxLexer()->StyledBytes();

    std::vector<double> typing;
    for (int i = 0; i < 30; ++i) {
        const int before = memo.PaintCount();
        QElapsedTimer k;
        k.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&memo, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&memo, &release);
        // The key's own repaint, done now rather than whenever the event loop gets to it
        memo.viewport()->repaint();
        if (memo.PaintCount() <= before) WaitForPaint(memo, before);
        typing.push_back(double(k.nsecsElapsed()) / 1e6);
    }
    const double firstKey = typing.front();
    if (qEnvironmentVariableIsSet("KLR_BENCH_VERBOSE"))
        for (double v : typing) std::printf("    key %.2f ms\n", v);
    std::sort(typing.begin(), typing.end());
    const qint64 styledAfterTyping = memo.SyntaxLexer()->StyledBytes() - styledAtEnd;

    std::printf("bench_editor (%s build), script %.1f MB, %d lines\n", KLR_BENCH_BUILD_TYPE,
                double(script.size()) / (1024.0 * 1024.0), memo.lines());
    std::printf("  text set                     %6lld ms\n", static_cast<long long>(setTextMs));
    std::printf("  open to first paint          %6lld ms  (styled %lld bytes)\n", static_cast<long long>(firstPaintMs),
                static_cast<long long>(styledAtOpen));
    std::printf("  caret to the end, painted    %6lld ms  (styled %lld bytes so far)\n",
                static_cast<long long>(toEndMs), static_cast<long long>(styledAtEnd));
    std::printf("  type a character at the end  median %.2f ms, max %.2f ms over %zu keys, the first %.2f ms "
                "(styled %lld bytes)\n",
                typing[typing.size() / 2], typing.back(), typing.size(), firstKey,
                static_cast<long long>(styledAfterTyping));
    return 0;
}
