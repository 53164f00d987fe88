/*
 * Looks up interface texts by key in the current language, reading each language's file the first
 * time it is needed. The factory finds the file name in its language list, takes the bytes from a
 * handler's stream or from disk, and has them decoded, split and parsed into a table that it
 * keeps. Switching the language therefore only changes which table is used; Execute() must then be
 * called to have the registered components translated again.
 */
#include "tvLFactory.h"

#include "tvTextFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QStringDecoder>

#include "tvLFormLanguage.h"

namespace {

// Not an owner: it is set by the constructor and cleared by the destructor of the same factory.
TtvLanguageFactory* g_factory = nullptr;

// Cuts characters up to 0x20, control characters included, but not wider Unicode blanks such as
// the no-break space, which QString::trimmed() would remove. Text of blanks alone becomes empty.
QString TrimText(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20) ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20) --e;
    return (b == 0 && e == s.size()) ? s : s.mid(b, e - b);
}

// name=value lookup of a string list, names regardless of case
QString ValueOf(const QStringList& list, const QString& name) {
    // The first matching entry wins. Names are not trimmed, so "EN =x" is not found under "EN". A
    // missing name and an empty value both give an empty string.
    for (const QString& l : list) {
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(l).left(eq).compare(name, Qt::CaseInsensitive) == 0) return l.mid(eq + 1);
    }
    return QString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TLanguageData

void TLanguageData::LoadFromLines(const QStringList& lines) {
    for (const QString& line : lines) {
        if (line.size() <= 1) continue;
        const QChar first = line.at(0);
        // Looks at the untrimmed line, so a ";" after a leading blank does not start a comment.
        if (first == QLatin1Char(';') || first == QLatin1Char('[')) continue;
        if (TrimText(line).isEmpty()) continue;
        // Splits at the first "=", so a text may contain more of them: A='x=y' gives key a with
        // the value 'x=y'. Quotes are kept here and taken off in GetText().
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) throw EtvLanguageError(QStringLiteral("Invalid item string: ") + line);
        m_values.insert(TrimText(line.left(eq)).toCaseFolded(), TrimText(line.mid(eq + 1)));
    }
}

QString TLanguageData::Value(const QString& key) const { return m_values.value(key.toCaseFolded()); }

// Follows references until a quoted value turns up. With Ok=BtnOk and BtnOk='Close', asking for
// "OK" looks up ok, then btnok, and returns Close.
QString TLanguageData::GetText(const QString& key) const {
    QString k = key.toCaseFolded();
    QSet<QString> visited;
    for (;;) {
        const auto it = m_values.constFind(k);
        if (it == m_values.constEnd() || it->isEmpty()) return QString();
        const QString& v = *it;
        if (v.at(0) == QLatin1Char('\'')) return v.size() <= 2 ? QString() : v.mid(1, v.size() - 2);
        // The key is noted before its reference is followed, so even A=A is caught on the first
        // step instead of looping forever.
        visited.insert(k);
        k = v.toCaseFolded();
        if (visited.contains(k)) return QString();  // the references run in a circle
    }
}

// ---------------------------------------------------------------------------------------------
// TtvLanguageFactory

TtvLanguageFactory::TtvLanguageFactory(QObject* owner) : QObject(owner) { g_factory = this; }

TtvLanguageFactory::~TtvLanguageFactory() {
    // When a newer factory has taken over, destroying an older one must not clear the pointer.
    if (g_factory == this) g_factory = nullptr;
}

TtvLanguageFactory* tvLanguage_GetLanguageFactory() { return g_factory; }

QString TtvLanguageFactory::ProgramFolder() const {
    if (!m_programFolder.isEmpty()) return m_programFolder;
    // Qt knows the program's folder only once an application object exists; before that the
    // current folder is used.
    const QString bin = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QString share = QDir(bin).absoluteFilePath(QStringLiteral("../share/keldara"));
    return QFileInfo(share).isDir() ? QDir::cleanPath(share) : bin;
}

// Loaded tables are found by the exact name, while the language list ignores case, so "EN" and
// "en" would be loaded separately. The returned pointer stays valid when further languages are
// loaded, because the vector holds pointers to the tables.
TLanguageData* TtvLanguageFactory::LanguageData() {
    for (const auto& d : m_loaded)
        if (d->Name() == m_currentLanguage) return d.get();
    if (m_currentLanguage.isEmpty()) throw EtvLanguageError(QStringLiteral("No current language entered."));
    // Trailing blanks of a file name are no part of it ("EN=eng.lng ")
    const QString file = TrimText(ValueOf(m_languages, m_currentLanguage));
    if (file.isEmpty())
        throw EtvLanguageError(QStringLiteral("Language file for %1 not defined.").arg(m_currentLanguage));
    const QString fullName = QDir(ProgramFolder()).filePath(file);

    std::unique_ptr<QIODevice> stream;
    // A handler that leaves the stream empty lets the file be read from disk.
    if (m_onLoadLanguageData) m_onLoadLanguageData(this, fullName, stream);
    QByteArray bytes;
    if (stream) {
        // The handler may supply a stream that is open already; it is then read from its current
        // position.
        if (!stream->isOpen() && !stream->open(QIODevice::ReadOnly))
            throw EtvLanguageFileError(
                QStringLiteral("Cannot open file \"%1\". %2").arg(fullName, stream->errorString()));
        bytes = stream->readAll();
        stream.reset();
    } else {
        QFile f(fullName);
        if (!f.open(QIODevice::ReadOnly))
            throw EtvLanguageFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fullName, f.errorString()));
        bytes = f.readAll();
        // readAll() reports no failure itself and may return only part of the file, so the error
        // state is checked afterwards.
        if (f.error() != QFileDevice::NoError)
            throw EtvLanguageFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(fullName, f.errorString()));
    }
    // The table joins the list only after parsing succeeds, so a bad line leaves no half-filled
    // language behind.
    auto data = std::make_unique<TLanguageData>(m_currentLanguage);
    data->LoadFromLines(tvSplitLines(tvDecodeText(bytes)));
    m_loaded.push_back(std::move(data));
    return m_loaded.back().get();
}

QString TtvLanguageFactory::GetText(const QString& key) { return LanguageData()->GetText(key); }

void TtvLanguageFactory::Execute() {
    // Works on a copy, since translating a component may register or remove others and change the
    // list during the loop. A component destroyed meanwhile reads as null and is skipped.
    const QList<QPointer<TtvFormLanguage>> snapshot = m_components;
    for (const QPointer<TtvFormLanguage>& c : snapshot)
        if (c) c->Execute();
}

// Registering a component twice has no further effect, so it is translated once per Execute(). A
// null object is refused with the class name "nil".
void TtvLanguageFactory::AddLangComponent(QObject* component) {
    auto* lang = qobject_cast<TtvFormLanguage*>(component);
    if (!lang)
        throw EtvLanguageError(QStringLiteral("Invalid classtype: ") +
                               QLatin1String(component ? component->metaObject()->className() : "nil"));
    for (const QPointer<TtvFormLanguage>& c : std::as_const(m_components))
        if (c == lang) return;
    m_components.append(lang);
}

void TtvLanguageFactory::RemoveLangComponent(QObject* component) {
    // Also drops entries whose component has been destroyed. An object that was never registered
    // is no error.
    m_components.removeIf([component](const QPointer<TtvFormLanguage>& c) { return !c || c == component; });
}

int TtvLanguageFactory::LangComponentCount() const {
    // Destroyed components may still have entries in the list, so its size can be larger than this
    // count.
    int n = 0;
    for (const QPointer<TtvFormLanguage>& c : m_components)
        if (c) ++n;
    return n;
}
