#include "uMaskedValue.h"

#include <limits>

#include <QtCore/QFile>

#include "UTFillConstants.h"
#include "uKLR_Exceptions.h"

namespace {

const QString kSyntax = QStringLiteral("Masked value parsing error. Check syntax.");

[[noreturn]] void Reject() { throw Exception(kSyntax); }

// The compiler's cursor over the mask (0-based here; messages count from 1)
class TMaskCompiler {
public:
    explicit TMaskCompiler(const QString& mask) : s(mask), n(int(mask.size())) {}

    TMaskedCommands Run() {
        int p = 0;
        while (p < n) {
            const QChar c = s[p];
            switch (c.unicode()) {
            case '[': p = Literal(p); continue;
            case '{': p = File(p); continue;
            case '#': p = Number(p); continue;
            case 'A': Emit(mvUpper); break;
            case 'a': Emit(mvLower); break;
            case 'C': case 'c': Emit(mvLetter); break;
            case 'R': case 'r': Emit(mvRandomChar); break;
            case 'N': case 'n': Emit(mvDigit); break;
            case 'H': case 'h': Emit(mvHexDigit); break;
            default:
                throw Exception(QStringLiteral("Unknown command \"%1\" at position %2.").arg(c).arg(p + 1));
            }
            ++p;
        }
        return std::move(out);
    }

private:
    void Emit(int64_t v) { out.push_back(v); }
    // The character at q, rejecting a look-ahead past the end
    QChar At(int q) const {
        if (q >= n) Reject();
        return s[q];
    }

    // A character of a literal or a file name: never 0, which ends the item run
    int64_t Item(int q) const {
        if (s[q].isNull()) Reject();
        return s[q].unicode();
    }

    int Literal(int p) {
        Emit(mvLiteral);
        int q = p + 1;
        while (At(q) != QLatin1Char(']')) Emit(Item(q++));
        Emit(0);
        return q + 1;
    }

    int File(int p) {
        const QChar next = At(p + 1);
        if (next != QLatin1Char('F') && next != QLatin1Char('f')) return p + 1;  // the brace is skipped
        QChar mode = At(p + 2);
        if (mode == QLatin1Char(':')) mode = QLatin1Char('r');
        const int colon = int(s.indexOf(QLatin1Char(':'), p));
        if (colon < 0 || colon == n - 1) Reject();
        Emit(mvFile);
        Emit(mode.unicode());
        Emit(0);  // the list slot, set at preparation
        Emit(0);  // the next line of sequential mode
        int q = colon + 1;
        while (At(q) != QLatin1Char('}')) Emit(Item(q++));
        Emit(0);
        return q + 1;
    }

    // Reads digits up to ":" or ";" or the end; answers the terminator's position (n at the end)
    int ReadNumber(int p, int64_t def, int64_t& value) const {
        const int start = p;
        while (p < n && s[p] != QLatin1Char(':') && s[p] != QLatin1Char(';')) ++p;
        bool ok = false;
        const int64_t v = s.mid(start, p - start).toLongLong(&ok);
        value = ok ? v : def;
        return p;
    }
    static bool IsT(QChar c) { return c == QLatin1Char('T') || c == QLatin1Char('t'); }

    int Number(int p) {
        const QChar kind = At(p + 1).toUpper();
        if (kind == QLatin1Char('S')) return Counter(p + 1);
        if (kind == QLatin1Char('R')) return Random(p + 1);
        throw Exception(QStringLiteral("Unknown number specified in ") + s);
    }

    // p on the "S"; answers the position after what the command consumed
    int Counter(int p) {
        if (At(p + 1) != QLatin1Char(':')) {
            Emit(mvCounter);
            Emit(1);
            return p + 1;
        }
        int64_t w = 0, v = 1;
        bool plain = false;
        int q = ReadNumber(p + 2, 0, w);
        int next = q + 1;
        if (q < n && s[q] == QLatin1Char(':')) {
            if (IsT(At(q + 1))) {
                plain = true;
                next = q + 3;
            } else {
                const int t = ReadNumber(q + 1, 1, v);
                if (IsT(At(t + 1))) {
                    plain = true;
                    next = t + 3;
                } else {
                    next = t + 1;
                }
            }
        }
        Emit(mvPaddedCounter);
        Emit(w);
        Emit(v);
        Emit(plain ? 1 : 0);
        return next;
    }

    int Random(int p) {
        if (At(p + 1) != QLatin1Char(':')) {
            Emit(mvRandomNumber);
            return p + 1;
        }
        int64_t w = 0, b = 0, c = -1;
        bool plain = false;
        const int q = ReadNumber(p + 2, 0, w);
        int next = q + 1;
        if (q < n && s[q] == QLatin1Char(':')) {
            if (IsT(At(q + 1))) {
                plain = true;
                next = q + 3;
            } else {
                const int tb = ReadNumber(q + 1, 1, b);
                if (IsT(At(tb + 1))) {
                    plain = true;
                    next = tb + 3;
                } else {
                    const int tc = ReadNumber(tb + 1, -1, c);
                    if (IsT(At(tc + 1))) {
                        plain = true;
                        next = tc + 3;
                    } else {
                        next = tc + 1;
                    }
                }
            }
        }
        if (c == -1) {
            // the largest number of W digits less the minimum
            const QString nines(int(std::max<int64_t>(0, std::min<int64_t>(w, 64))), QLatin1Char('9'));
            bool ok = false;
            const int64_t top = nines.toLongLong(&ok);
            if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(nines));
            c = top - b;
        }
        Emit(mvPaddedRandomNumber);
        Emit(w);
        Emit(b);
        Emit(c);
        Emit(plain ? 1 : 0);
        return next;
    }

    const QString& s;
    const int n;
    TMaskedCommands out;
};

// Zero-padded to at least `width` digits, as "%.<width>d" formats
QString Padded(int64_t v, int64_t width) {
    QString digits = QString::number(v < 0 ? -(v + 1) + 1 : v);  // magnitude without overflow on the minimum
    if (v == std::numeric_limits<int64_t>::min()) digits = QStringLiteral("9223372036854775808");
    if (width > 0 && digits.size() < width) digits = QString(int(std::min<int64_t>(width, 4096)) - digits.size(), QLatin1Char('0')) + digits;
    return v < 0 ? QLatin1Char('-') + digits : digits;
}

// Skips the command at i; answers the index of the next one
size_t Skip(const TMaskedCommands& c, size_t i) {
    const int64_t code = c[i];
    const int len = (code >= 0 && code < int64_t(MV_CMD_LENGTHS.size())) ? MV_CMD_LENGTHS[size_t(code)] : 1;
    if (len >= 0) return i + size_t(std::max(len, 1));
    size_t j = i + 1;
    if (code == mvFile) j += 3;
    while (j < c.size() && c[j] != 0) ++j;
    return j + 1;
}

QString FileNameOf(const TMaskedCommands& c, size_t i) {
    QString name;
    for (size_t j = i + 4; j < c.size() && c[j] != 0; ++j) name += QChar(char16_t(c[j]));
    return name;
}

const QString kUpper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString kLower = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
const QString kLetters = kUpper + kLower;
const QString kDigits = QStringLiteral("0123456789");
const QString kHex = QStringLiteral("0123456789ABCDEF");

QString Exhausted(int64_t counter) {
    return QStringLiteral("Custom file exhausted - data for row %1 cannot acquired.").arg(counter);
}

}  // namespace

KStringList* TMaskedFiles::Find(const QString& name) const {
    for (const auto& [n, l] : m_items)
        if (n == name) return l.get();
    return nullptr;
}

KStringList* TMaskedFiles::Add(const QString& name, std::unique_ptr<KStringList> lines) {
    m_items.emplace_back(name, std::move(lines));
    return m_items.back().second.get();
}

TMaskedCommands GetMaskedCommands(const QString& mask) { return TMaskCompiler(mask).Run(); }

bool KLoadTextLines(const QString& fileName, KStringList& lines) {
    QFile f(fileName);
    if (fileName.isEmpty() || !f.open(QIODevice::ReadOnly)) return false;
    QString text = QString::fromUtf8(f.readAll());
    if (f.error() != QFileDevice::NoError) return false;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList l = text.split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.back().isEmpty()) l.removeLast();
    lines = KStringList(l);
    return true;
}

QStringList KMaskedFileNames(const TMaskedCommands& commands) {
    QStringList names;
    for (size_t i = 0; i < commands.size(); i = Skip(commands, i))
        if (commands[i] == mvFile) names << FileNameOf(commands, i);
    return names;
}

void KLoadMaskedFiles(TMaskedCommands& commands, TMaskedFiles& files) {
    for (size_t i = 0; i < commands.size(); i = Skip(commands, i)) {
        if (commands[i] != mvFile) continue;
        const QString name = FileNameOf(commands, i);
        KStringList* lines = files.Find(name);
        if (!lines) {
            auto loaded = std::make_unique<KStringList>();
            if (!KLoadTextLines(name, *loaded)) throw Exception(QStringLiteral("Could not load the mask file \"%1\".").arg(name));
            lines = files.Add(name, std::move(loaded));
        }
        commands[i + 2] = reinterpret_cast<int64_t>(lines);
    }
}

QString KNextMaskedValue(TMaskedCommands& c, TFillRandom& random, const QString& columnName) {
    QString v;
    for (size_t i = 0; i < c.size(); i = Skip(c, i)) {
        switch (c[i]) {
        case mvLiteral:
            for (size_t j = i + 1; j < c.size() && c[j] != 0; ++j) v += QChar(char16_t(c[j]));
            break;
        case mvFile: {
            auto* lines = reinterpret_cast<KStringList*>(c[i + 2]);
            if (!lines) throw Exception(QStringLiteral("The mask file \"%1\" is not loaded.").arg(FileNameOf(c, i)));
            int64_t& counter = c[i + 3];
            switch (QChar(char16_t(c[i + 1])).toUpper().unicode()) {
            case 'R':
                if (lines->IsEmpty())
                    throw Exception(QStringLiteral("No lines to choose from in \"%1\" for column \"%2\".").arg(FileNameOf(c, i), columnName));
                v += (*lines)[random.R(lines->Count())];
                break;
            case 'S':
                if (counter >= lines->Count()) throw Exception(Exhausted(counter));
                v += (*lines)[int(counter)];
                ++counter;
                break;
            case 'U': {
                if (lines->IsEmpty()) throw Exception(Exhausted(counter));
                const int k = random.R(lines->Count());
                v += (*lines)[k];
                lines->Delete(k);
                break;
            }
            default: break;
            }
            break;
        }
        case mvUpper: v += kUpper[random.R(26)]; break;
        case mvLower: v += kLower[random.R(26)]; break;
        case mvLetter: v += kLetters[random.R(52)]; break;
        case mvRandomChar: {
            static const QString chars = KFillRandomChars();
            v += chars[random.R(chars.size())];
            break;
        }
        case mvDigit: v += kDigits[random.R(10)]; break;
        case mvHexDigit: v += kHex[random.R(16)]; break;
        case mvCounter: v += QString::number(c[i + 1]++); break;
        case mvPaddedCounter: {
            const int64_t value = c[i + 2]++;
            if (c[i + 3]) {
                v += QString::number(value);
            } else {
                if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
                    throw EConvertError(QStringLiteral("%1 is not a valid 32-bit integer value").arg(value));
                v += Padded(value, c[i + 1]);
            }
            break;
        }
        case mvRandomNumber: v += QString::number(random.R(2147483647)); break;
        case mvPaddedRandomNumber: {
            const int64_t w = c[i + 1], b = c[i + 2], range = c[i + 3];
            // only the low 32 bits of the range count
            const int64_t r = range >= 0 ? random.R(int32_t(uint32_t(uint64_t(range)))) : random.R(2147483647);
            const int64_t number = int64_t(uint64_t(b) + uint64_t(r));
            v += (w == 0 || c[i + 4]) ? QString::number(number) : Padded(number, w);
            break;
        }
        default: break;
        }
    }
    return v;
}
