/*
 * Reads and writes line-oriented tag documents as a tree in which a node owns its children and
 * attributes. Loading goes from bytes to lines to Parse, which picks one of two line readers by
 * the first line that is not blank. Both readers move a shared `current` pointer, down at a start
 * tag and up at an end tag; the current format does so through tvReadTagLine and a sink. Saving
 * walks the tree with WriteTo, which also serves GetStrings. Loading clears the document first, so
 * pointers to its earlier nodes and attributes are dead afterwards.
 */
#include "tvXMLParser.h"

#include "tvTextFile.h"
#include "tvXMLLine.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QSaveFile>
#include <QtCore/QStringDecoder>

// Parse recognises this line by kVersionMarker, then kVersion10 and a blank. A change here has to
// keep the three in step, or saved files are read as the older format.
const char* const TtvXMLFile::Declaration = "<?xml version=\"1.0\" standalone=\"yes\"?>";

namespace {

const QLatin1String kVersionMarker("<?xml version=");
const QLatin1String kVersion10("\"1.0\"");

// Blanks and control characters off both ends, as the files were always trimmed
QStringView TrimView(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20) ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20) --e;
    return s.sliced(b, e - b);
}

// Answers the string itself when there is nothing to cut, which shares its data instead of copying
// it.
QString TrimLine(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20) ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20) --e;
    return (b == 0 && e == s.size()) ? s : s.mid(b, e - b);
}

// Changes a to z and nothing else, the same range SameTextAscii folds, so NodeByTagname still
// finds a name after it was written in upper case.
QString UpperAscii(const QString& s) {
    QString r = s;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return r;
}

bool SameTextAscii(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    return true;
}

// Line breaks are replaced because a value must stay on the line of its tag, and the double quote
// because it would end the value early. A single pass keeps the ampersands it writes from being
// escaped again: "a&b" gives "a&amp;b".
QString EncodeValue(const QString& v) {
    QString r;
    r.reserve(v.size() + 16);
    for (QChar c : v) {
        switch (c.unicode()) {
        case '&': r += QLatin1String("&amp;"); break;
        case '"': r += QLatin1String("&quot;"); break;
        case '\n': r += QLatin1String("&#010;"); break;
        case '\r': r += QLatin1String("&#013;"); break;
        case '<': r += QLatin1String("&lt;"); break;
        case '>': r += QLatin1String("&gt;"); break;
        default: r += c;
        }
    }
    return r;
}

// Replacements one after the other, "&amp;" last, as every reader of these files did
QString DecodeValue(QString v) {
    if (!v.contains(QLatin1Char('&'))) return v;
    v.replace(QLatin1String("&quot;"), QLatin1String("\""));
    v.replace(QLatin1String("&#010;"), QLatin1String("\n"));
    v.replace(QLatin1String("&#013;"), QLatin1String("\r"));
    v.replace(QLatin1String("&lt;"), QLatin1String("<"));
    v.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // Done earlier, this would decode twice: "&amp;lt;" stands for the text "&lt;", and with the
    // ampersand replaced first it would go on to become "<".
    v.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return v;
}

[[noreturn]] void RaiseParse(const QString& message) { throw EtvXMLParseError(message); }

[[noreturn]] void RaiseFirstLine() {
    RaiseParse(QStringLiteral(
        "First line is not a tagged line. Insert a tag before inserting attributes."));
}

[[noreturn]] void RaiseMalformed(QStringView line) {
    RaiseParse(QStringLiteral("Line '%1' is not a well-formed tag line.").arg(line));
}

// Legacy name=value split: both sides trimmed, every quote character removed from the value
void SplitKeyValue(const QString& token, QString& name, QString& value) {
    // Splits at the first equals sign, so the value may hold more of them: "a = b=c" gives the
    // name "a" and the value "b=c".
    const qsizetype eq = token.indexOf(QLatin1Char('='));
    if (eq < 0) RaiseParse(QStringLiteral("Line '%1' is not a key/value line.").arg(token));
    name = TrimLine(token.left(eq));
    value = TrimLine(token.mid(eq + 1));
    value.remove(QLatin1Char('"'));
    value.remove(QLatin1Char('\''));
}

// Lower-case a to f count as no digit and answer -1, which SetAsHexString turns into an error.
int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

[[noreturn]] void RaiseIndex(int index) {
    throw EtvXMLError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TtvXMLAttribute

TtvXMLAttribute::TtvXMLAttribute(const QString& name, bool writeAsHex, const QString& value)
    : m_name(name), m_value(value), m_writeAsHex(writeAsHex) {}

qint32 TtvXMLAttribute::GetAsInteger() const {
    const qsizetype n = m_value.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (m_value.at(i) == QLatin1Char('-') || m_value.at(i) == QLatin1Char('+'))) {
        negative = m_value.at(i) == QLatin1Char('-');
        ++i;
    }
    // An empty value or a lone sign holds no digits and answers 0.
    if (i >= n) return 0;
    qint64 r = 0;
    for (; i < n; ++i) {
        const char16_t c = m_value.at(i).unicode();
        if (c < '0' || c > '9') return 0;
        r = r * 10 + (c - '0');
        // The bound is 2147483648, one more than INT32_MAX, so that the digits of -2147483648 get
        // through; the check after the sign is applied refuses the same digits without a minus.
        // Stopping here also keeps r far from overflowing 64 bits, however many digits follow.
        if (r > qint64(1) << 31) return 0;
    }
    if (negative) r = -r;
    if (r > INT32_MAX || r < INT32_MIN) return 0;
    return qint32(r);
}

qint32 TtvXMLAttribute::GetAsCheckedInteger(const QString& fileName) const {
    const qint32 value = GetAsInteger();
    // GetAsInteger answers 0 for what it cannot read; only a written zero is one
    if (value == 0) {
        bool ok = false;
        // toInt ignores blanks around the number, so " 5" gives 5 here although GetAsInteger
        // refused it. The tests for zero and for the trimmed text turn down " 5" and " 0", while
        // "0" and "000" pass.
        const qint32 zero = m_value.toInt(&ok, 10);
        if (!ok || zero != 0 || m_value.trimmed() != m_value || m_value.isEmpty())
            throw EtvXMLParseError(QStringLiteral("The attribute %1 in the file \"%2\" holds \"%3\", which is not a number.")
                                       .arg(m_name, fileName, m_value));
    }
    return value;
}

qint32 TtvXMLAttribute::GetAsCheckedInteger(const QString& fileName, qint32 min, qint32 max) const {
    const qint32 value = GetAsCheckedInteger(fileName);
    if (value >= min && value <= max) return value;
    // No value can exceed INT32_MAX, so with that maximum the message names just the lower end: a
    // minimum of 0 gives "of 0 or more".
    const QString range = max == INT32_MAX ? QStringLiteral("of %1 or more").arg(min)
                                           : QStringLiteral("from %1 to %2").arg(min).arg(max);
    throw EtvXMLParseError(QStringLiteral("The attribute %1 in the file \"%2\" holds \"%3\", which is not a number %4.")
                               .arg(m_name, fileName, m_value, range));
}

bool TtvXMLAttribute::GetAsBoolean() const {
    if (m_value == QLatin1String("0")) return false;
    if (m_value == QLatin1String("1")) return true;
    return m_value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString TtvXMLAttribute::GetAsHexString() const {
    static const char digits[] = "0123456789ABCDEF";
    const QByteArray bytes = GetAsBytes();
    QString r(bytes.size() * 2, Qt::Uninitialized);
    QChar* p = r.data();
    for (char b : bytes) {
        // char may be signed: the byte FF would then be -1 and give a negative index into digits.
        // As 255 it gives 15 and 15, written "FF".
        const uchar u = uchar(b);
        *p++ = QLatin1Char(digits[u >> 4]);
        *p++ = QLatin1Char(digits[u & 15]);
    }
    return r;
}

void TtvXMLAttribute::SetAsHexString(const QString& text) {
    // Filled apart from m_value, which is replaced after the last digit has passed, so an
    // exception on the way leaves the old value. The size is rounded up for an odd count: three
    // digits make room for two characters, one is stored, and the missing fourth digit raises.
    QString value((text.size() + 1) / 2, Qt::Uninitialized);
    QChar* p = value.data();
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int hi = HexDigit(text.at(i));
        if (hi < 0)
            throw EtvXMLError(QStringLiteral("Unknown character in TtvXMLAttribute.SetAsHexString (%1)")
                                  .arg(text.at(i)));
        if (i + 1 >= text.size())
            throw EtvXMLError(QStringLiteral("Unknown character in TtvXMLAttribute.SetAsHexString ()"));
        const int lo = HexDigit(text.at(i + 1));
        if (lo < 0)
            throw EtvXMLError(QStringLiteral("Unknown character in TtvXMLAttribute.SetAsHexString (%1)")
                                  .arg(text.at(i + 1)));
        *p++ = QChar(char16_t(hi * 16 + lo));
    }
    m_value = value;
}

QString TtvXMLAttribute::GetAsString(const TtvXMLAttribute* attribute) {
    return attribute ? attribute->m_value : QString();
}

qint32 TtvXMLAttribute::GetAsInteger(const TtvXMLAttribute* attribute) {
    return attribute ? attribute->GetAsInteger() : 0;
}

bool TtvXMLAttribute::GetAsBoolean(const TtvXMLAttribute* attribute) {
    return attribute ? attribute->GetAsBoolean() : false;
}

// One character above U+00FF switches the whole value to UTF-8, since Latin-1 cannot hold it.
// U+00E9 alone gives the byte E9; followed by U+20AC it gives C3 A9 E2 82 AC. SetAsBytes does not
// undo that case: it makes one character of each byte, five here instead of two.
QByteArray TtvXMLAttribute::GetAsBytes() const {
    for (QChar c : m_value)
        if (c.unicode() > 0xFF) return m_value.toUtf8();
    return m_value.toLatin1();
}

void TtvXMLAttribute::SetAsBytes(const QByteArray& bytes) { m_value = QString::fromLatin1(bytes); }

// ---------------------------------------------------------------------------------------------
// TtvXMLNode

TtvXMLNode::TtvXMLNode(const QString& tagName) : m_tagName(tagName) {}

// Empties the children through the loop in FreeNodes before the members are destroyed; left to the
// vector, each level of the tree would add a nested destructor call.
TtvXMLNode::~TtvXMLNode() { FreeNodes(); }

// The pointer answered stays valid while more children are added, because the vector moves the
// owning pointers and not the nodes. It ends when this node is cleared or destroyed, or when
// SetNode replaces the child.
TtvXMLNode* TtvXMLNode::AddNode(const QString& tagName) {
    auto node = std::make_unique<TtvXMLNode>(tagName);
    node->m_parent = this;
    m_nodes.push_back(std::move(node));
    return m_nodes.back().get();
}

TtvXMLAttribute* TtvXMLNode::AddAttribute(const QString& name, const QString& value, bool writeAsHex) {
    auto a = std::make_unique<TtvXMLAttribute>(name, writeAsHex, value);
    // Taken at the moment of adding: a later SetLevel on the node does not reach its attributes.
    // ParseLegacyLine therefore sets the node's level before it adds any.
    a->SetLevel(m_level + 1);
    m_attributes.push_back(std::move(a));
    return m_attributes.back().get();
}

// A bad index raises EtvXMLError, but a valid one can still answer nullptr, for a slot that
// SetNode emptied.
TtvXMLNode* TtvXMLNode::GetNode(int index) const {
    if (index < 0 || index >= GetNodeCount()) RaiseIndex(index);
    return m_nodes[size_t(index)].get();
}

void TtvXMLNode::SetNode(int index, TtvXMLNode* node) {
    if (index < 0 || index >= GetNodeCount()) RaiseIndex(index);
    // reset with the pointer already held would free the node and keep the dead pointer.
    if (m_nodes[size_t(index)].get() == node) return;
    if (node) node->m_parent = this;
    // The node must come from new and have no other owner, because it is deleted with this slot. A
    // null node leaves an empty slot that GetNodeCount still counts and that lookups and WriteTo
    // pass over.
    m_nodes[size_t(index)].reset(node);
}

TtvXMLAttribute* TtvXMLNode::GetAttribute(int index) const {
    if (index < 0 || index >= GetAttributeCount()) RaiseIndex(index);
    return m_attributes[size_t(index)].get();
}

// Takes ownership as SetNode does, and leaves the level of the new attribute as the caller set it.
void TtvXMLNode::SetAttribute(int index, TtvXMLAttribute* attribute) {
    if (index < 0 || index >= GetAttributeCount()) RaiseIndex(index);
    if (m_attributes[size_t(index)].get() == attribute) return;
    m_attributes[size_t(index)].reset(attribute);
}

// Looks at the direct children in order, not at deeper nodes.
TtvXMLNode* TtvXMLNode::NodeByTagname(const QString& name) const {
    for (const auto& n : m_nodes)
        if (n && SameTextAscii(n->m_tagName, name)) return n.get();
    return nullptr;
}

TtvXMLAttribute* TtvXMLNode::AttributeByName(const QString& name) const {
    for (const auto& a : m_attributes)
        if (a && SameTextAscii(a->Name(), name)) return a.get();
    return nullptr;
}

// Without recursion, so a deeply nested document cannot exhaust the stack
void TtvXMLNode::WriteTo(QString& out, QStringList* lines) const {
    // A line goes either to the list, without a line end, or to the text with CR LF; with a list
    // given, `out` is not touched.
    auto put = [&](QString line) {
        if (lines) {
            lines->append(std::move(line));
        } else {
            out += line;
            out += QLatin1String("\r\n");
        }
    };
    // Uses the stored level and not the depth of the walk, so a node left at Level 0 is written at
    // the left margin however deep it sits. Level 2 gives 16 blanks; a negative level counts as 0.
    auto indent = [](const TtvXMLNode* n) { return QString(qMax<qint32>(n->m_level, 0) * 8, QLatin1Char(' ')); };
    // One open node of the walk; `next` is the index of the child to visit next. At 0 the start
    // tag is still to be written. A frame comes up again after `next` has moved past 0, so the tag
    // is written once.
    struct Frame {
        const TtvXMLNode* node;
        size_t next;
    };
    std::vector<Frame> stack{{this, 0}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        const TtvXMLNode* n = f.node;
        // A node without a tag name writes no lines, and its attributes are left out, but its
        // children are still written.
        const bool tagged = !n->m_tagName.isEmpty();
        if (f.next == 0 && tagged) {
            QString line = indent(n) + QLatin1Char('<') + UpperAscii(n->m_tagName);
            for (const auto& a : n->m_attributes) {
                if (!a) continue;
                line += QLatin1Char(' ');
                line += a->Name();
                line += QLatin1String("=\"");
                // The hexadecimal form holds digits alone and needs no escaping. Both readers
                // bring it back as plain text with WriteAsHex off, so whoever reads the value has
                // to turn the digits back with SetAsHexString.
                line += a->WriteAsHex() ? a->GetAsHexString() : EncodeValue(a->Value());
                line += QLatin1Char('"');
            }
            line += QLatin1Char('>');
            put(std::move(line));
        }
        while (f.next < n->m_nodes.size() && !n->m_nodes[f.next]) ++f.next;
        if (f.next < n->m_nodes.size()) {
            // `next` must move on before the push, since push_back may move the frames in memory
            // and leave f dangling.
            const TtvXMLNode* child = n->m_nodes[f.next++].get();
            stack.push_back({child, 0});  // f is not used after this
            continue;
        }
        // Reached once the children are done. A node without children gets its own end line too:
        // "b" without attributes is written as "<B>" and "</B>", not as "<B/>".
        if (tagged) put(indent(n) + QLatin1String("</") + UpperAscii(n->m_tagName) + QLatin1Char('>'));
        stack.pop_back();
    }
}

const QStringList& TtvXMLNode::GetStrings() {
    m_strings.clear();
    QString unused;
    WriteTo(unused, &m_strings);
    return m_strings;
}

// The tag name, level and parent stay, so the node can be filled again in its place.
void TtvXMLNode::Clear() {
    FreeNodes();
    FreeAttributes();
}

// Frees the subtree without recursion, so a deeply nested document cannot exhaust the stack
void TtvXMLNode::FreeNodes() {
    std::vector<std::unique_ptr<TtvXMLNode>> pending = std::move(m_nodes);
    m_nodes.clear();
    while (!pending.empty()) {
        std::unique_ptr<TtvXMLNode> n = std::move(pending.back());
        pending.pop_back();
        if (!n) continue;  // a slot emptied by SetNode
        // The children move to the list before n goes out of scope. Each node is thus destroyed
        // with no children left, and the FreeNodes call in its destructor has nothing to do.
        for (auto& c : n->m_nodes) pending.push_back(std::move(c));
        n->m_nodes.clear();
    }
}

void TtvXMLNode::FreeAttributes() { m_attributes.clear(); }

// ---------------------------------------------------------------------------------------------
// TtvXMLFile

TtvXMLFile::TtvXMLFile(const QString& rootTagName) : TtvXMLNode(rootTagName) {}

void TtvXMLFile::LoadFromFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EtvXMLFileOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    const QByteArray bytes = f.readAll();
    // readAll answers what it got even when reading failed partway; without this check a broken
    // read would pass for a short file.
    if (f.error() != QFileDevice::NoError)
        throw EtvXMLFileOpenError(
            QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, f.errorString()));
    f.close();
    LoadFromBytes(bytes, fileName);
    // Set after a successful load. When parsing raises, FileName still gives the earlier name
    // although the nodes are already those of the new file.
    m_fileName = fileName;
}

// No source name is passed on, so a message about missing closing tags names no file. FileName
// keeps its earlier value.
void TtvXMLFile::LoadFromStream(QIODevice& stream) { LoadFromBytes(stream.readAll()); }

void TtvXMLFile::LoadFromBytes(const QByteArray& bytes, const QString& sourceName) {
    Clear();
    m_lines = tvSplitLines(tvDecodeText(bytes));
    Parse(sourceName);
}

void TtvXMLFile::Parse(const QString& sourceName) {
    // Reset at each load, so that a document object used before does not read the next file in the
    // format of the last one.
    m_version = xmlv0;
    TtvXMLNode* current = this;
    bool elementRead = false;
    bool first = true;
    int depth = 0;
    for (const QString& raw : std::as_const(m_lines)) {
        const QStringView line = TrimView(raw);
        // Blank lines are passed over before the test for the first line, so the declaration may
        // stand below them.
        if (line.isEmpty()) continue;
        if (first) {
            // The first line decides the format; a declaration is not read as data
            first = false;
            const qsizetype m = line.indexOf(kVersionMarker);
            if (m >= 0) {
                QStringView v = line.sliced(m + kVersionMarker.size());
                // Cuts the version off at the first blank: of "1.0" standalone="yes"?> the quoted
                // "1.0" is left. kVersion10 includes the quotes, so they take part in the
                // comparison.
                const qsizetype blank = v.indexOf(QLatin1Char(' '));
                if (blank >= 0) v.truncate(blank);
                if (TrimView(v) == kVersion10) m_version = xmlv1;
                // The declaration is skipped whatever version it names; with a version other than
                // 1.0 the lines after it are read as the older format.
                continue;
            }
        }
        if (m_version == xmlv1)
            ParseCurrentLine(line, current, elementRead);
        else
            ParseLegacyLine(line, current, depth, elementRead);
    }
    // Every writer closes what it opens: an element still open is a file cut short
    if (current != this)
        RaiseParse(sourceName.isEmpty() ? QStringLiteral("The file ends before its closing tags.")
                                        : QStringLiteral("The file \"%1\" ends before its closing tags.").arg(sourceName));
}

// Calls the sink as each tag is recognised: <A x="1"/> gives StartTag A, Attribute x with 1, then
// EndTag. An error later in the line does not take back the calls already made, so a sink must
// cope with a line that breaks off.
void tvReadTagLine(QStringView line, TtvXMLTagSink& sink) {
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        if (line.at(i) != QLatin1Char('<')) {  // text between tags is dropped
            ++i;
            continue;
        }
        ++i;
        bool closing = false;
        if (i < n && line.at(i) == QLatin1Char('/')) {
            closing = true;
            ++i;
        }
        const qsizetype nameStart = i;
        while (i < n && line.at(i) != QLatin1Char(' ') && line.at(i) != QLatin1Char('/') &&
               line.at(i) != QLatin1Char('>'))
            ++i;
        if (i >= n) RaiseMalformed(line);
        const QChar term = line.at(i);
        if (closing) {
            // The end tag closes the element last started; its name is read past and not compared.
            // The sink decides whether an element is open.
            if (!sink.EndTag()) RaiseMalformed(line);
            ++i;
            continue;
        }
        if (i == nameStart) RaiseMalformed(line);
        sink.StartTag(line.sliced(nameStart, i - nameStart));
        if (term == QLatin1Char('>')) {
            ++i;
            continue;
        }
        if (term == QLatin1Char('/')) {  // "<NAME/>"
            // Passes the slash and the character after it: in "<A/>" i goes from 2 to 4, the
            // length of the line. The answer of EndTag is not needed, because StartTag has just
            // opened an element.
            i += 2;
            sink.EndTag();
            continue;
        }
        ++i;  // attributes
        bool tagEnded = false;
        while (i < n) {
            const QChar c = line.at(i);
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
                c == QLatin1Char('\r')) {
                ++i;
                continue;
            }
            if (c == QLatin1Char('/')) {
                i += 2;
                sink.EndTag();
                tagEnded = true;
                break;
            }
            if (c == QLatin1Char('>')) {
                ++i;
                tagEnded = true;
                break;
            }
            const qsizetype attrStart = i;
            while (i < n && line.at(i) != QLatin1Char(' ') && line.at(i) != QLatin1Char('=')) ++i;
            const QStringView attrName = line.sliced(attrStart, i - attrStart);
            // Goes straight to the next double quote, so blanks around the equals sign are
            // allowed: x = "1" gives x and 1. The search for the closing quote also jumps over any
            // ">" or "/" inside the value, which therefore do not end the tag.
            const qsizetype open = line.indexOf(QLatin1Char('"'), i);
            if (open < 0) RaiseMalformed(line);
            const qsizetype close = line.indexOf(QLatin1Char('"'), open + 1);
            if (close < 0) RaiseMalformed(line);
            sink.Attribute(attrName, DecodeValue(line.sliced(open + 1, close - open - 1).toString()));
            i = close + 1;
        }
        // The line ran out inside the tag. StartTag and any complete attributes have already
        // reached the sink.
        if (!tagEnded) RaiseMalformed(line);
    }
}

namespace {

// Builds the document's nodes from the tags of a line
class TNodeBuilder : public TtvXMLTagSink {
public:
    TNodeBuilder(TtvXMLNode* root, TtvXMLNode*& current, bool& elementRead)
        : m_root(root), m_current(current), m_elementRead(elementRead) {}
    void StartTag(QStringView name) override {
        // The level is not set here, so nodes of the current format stay at Level 0, unlike those
        // of ParseLegacyLine.
        m_current = m_current->AddNode(name.toString());
        m_elementRead = true;
    }
    void Attribute(QStringView name, const QString& value) override { m_current->AddAttribute(name.toString(), value, false); }
    bool EndTag() override {
        // The document's own node is not an element of the text; stepping above it would leave
        // `current` null for the next tag.
        if (m_current == m_root || !m_current->Parent()) return false;
        m_current = m_current->Parent();
        return true;
    }

private:
    TtvXMLNode* m_root;
    // Refers to the position that Parse holds. A new builder is made for each line, and this
    // reference is what carries the open element over to the next one.
    TtvXMLNode*& m_current;
    bool& m_elementRead;
};

}  // namespace

void TtvXMLFile::ParseCurrentLine(QStringView line, TtvXMLNode*& current, bool& elementRead) {
    // Applies until the first element was read; after that, text at the start of a line is dropped
    // by tvReadTagLine.
    if (!elementRead && line.at(0) != QLatin1Char('<')) RaiseFirstLine();
    TNodeBuilder builder(this, current, elementRead);
    tvReadTagLine(line, builder);
}

// One line of the older format: "#" comments, tag lines with quoted attributes, and lines of
// name=value that add an attribute to the current element
void TtvXMLFile::ParseLegacyLine(QStringView line, TtvXMLNode*& current, int& depth,
                                 bool& elementRead) {
    if (line.at(0) == QLatin1Char('#')) return;
    if (line.at(0) != QLatin1Char('<')) {
        if (!elementRead) RaiseFirstLine();
        QString name, value;
        SplitKeyValue(line.toString(), name, value);
        // Entities in such a line stay as written; DecodeValue is applied to the attributes of tag
        // lines.
        current->AddAttribute(name, value, false);
        return;
    }
    // The rest of an end tag line is ignored, its name included: the line closes the current
    // element.
    if (line.size() > 1 && line.at(1) == QLatin1Char('/')) {
        if (current == this || !current->Parent()) RaiseMalformed(line);
        current = current->Parent();
        --depth;
        return;
    }
    const qsizetype n = line.size();
    qsizetype i = 0;
    QString name;
    // Starts at the "<" itself, which the loop skips along with quotes: <"Item" id="1"> gives the
    // name Item and stops at the blank.
    for (; i < n; ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('>') || c == QLatin1Char('#') ||
            c == QLatin1Char('/'))
            break;
        if (c == QLatin1Char('<') || c == QLatin1Char('"') || c == QLatin1Char('\'')) continue;
        name += c;
    }
    if (name.isEmpty()) RaiseMalformed(line);
    current = current->AddNode(name);
    elementRead = true;
    ++depth;
    // depth starts at 0, so a top-level element gets Level 1 and its child Level 2; written back
    // they are indented by 8 and 16 blanks.
    current->SetLevel(depth);

    const QStringView rest = TrimView(line.sliced(i));
    if (rest.isEmpty() || rest.at(0) == QLatin1Char('/') || rest.at(0) == QLatin1Char('>')) return;
    QString token;
    QChar quote;
    // Quotes are left out of the token, and blanks, "/" and ">" between them are kept as text.
    // From a="x y" b='2'> the blank after the first value ends the token a=x y, and the ">" ends
    // b=2. `quote` remembers which kind opened, so the other kind does not close it.
    bool inQuote = false;
    for (QChar c : rest) {
        if (inQuote) {
            if (c == quote)
                inQuote = false;
            else
                token += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            inQuote = true;
            quote = c;
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('/') || c == QLatin1Char('>')) {
            QString attrName, value;
            // Each token ended outside quotes must be a name=value pair; one without an equals
            // sign raises.
            SplitKeyValue(token, attrName, value);
            current->AddAttribute(attrName, DecodeValue(value), false);
            token.clear();
            if (c == QLatin1Char(' ')) continue;
            if (c == QLatin1Char('/')) {
                // The element was added by this same call, so it has a parent, and depth returns
                // to what it was before the line.
                current = current->Parent();
                --depth;
            }
            return;
        }
        token += c;
    }
    // a token still open at the end of the line is dropped
}

// The declaration comes first because Parse chooses the format by it. A root with a tag name is
// written as an element, and loading the bytes adds it as a child of the new document's root.
QByteArray TtvXMLFile::SaveToBytes() const {
    QString text = QLatin1String(Declaration);
    text += QLatin1String("\r\n");
    WriteTo(text, nullptr);
    return text.toUtf8();
}

void TtvXMLFile::SaveToFile(const QString& fileName) {
    // The bytes are complete before the file is opened, so nothing on disk is touched while the
    // tree is being written out.
    const QByteArray bytes = SaveToBytes();
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw EtvXMLFileWriteError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, f.errorString()));
    // QSaveFile collects the data apart from the target and puts it in place at commit. After a
    // short write, commit is not called and the destructor discards what was written.
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw EtvXMLFileWriteError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, f.errorString()));
}
