// The language factory: the program's languages and their files, the texts of the current
// language by key, and the windows' language components it translates.
//
// Language file: plain text, one entry per line. Lines of 0 or 1 characters and lines that
// begin with ";" (comment) or "[" (section heading) are skipped; every other non-blank line is
// key=value, both trimmed. A value in single quotes is a literal text; any other value names
// another key whose text is used instead; keys are compared regardless of case.
//
// The factory and the texts are used from the main thread.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QIODevice;
class TtvFormLanguage;

// Every error of the language package except a language file that cannot be opened
class EtvLanguageError : public std::exception {
public:
    explicit EtvLanguageError(const QString& message) : m_message(message), m_utf8(message.toUtf8()) {}
    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A language file that cannot be opened or read
class EtvLanguageFileError : public std::exception {
public:
    explicit EtvLanguageFileError(const QString& message) : m_message(message), m_utf8(message.toUtf8()) {}
    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The entries of one language
class TLanguageData {
public:
    explicit TLanguageData(const QString& name) : m_name(name) {}

    const QString& Name() const { return m_name; }
    int Count() const { return int(m_values.size()); }

    // Adds the entries of a language file's lines; raises "Invalid item string: <line>" for a
    // line without "=". A key given twice keeps its last value.
    void LoadFromLines(const QStringList& lines);
    // The text of a key: a literal without its quotes, a reference followed to the text of the
    // key it names; empty for a missing key, an empty value, or a chain of references that
    // comes back to a key it has passed
    QString GetText(const QString& key) const;
    // The value as written in the file (empty when the key is missing)
    QString Value(const QString& key) const;

private:
    QString m_name;
    QHash<QString, QString> m_values;  // by case-folded key
};

class TtvLanguageFactory : public QObject {
    Q_OBJECT
public:
    // (sender, full file name, stream): a handler may supply the file's content; the factory
    // takes the stream over and frees it after reading
    using TtvLLoadLanguageDataEvent =
        std::function<void(TtvLanguageFactory* sender, const QString& fileName, std::unique_ptr<QIODevice>& stream)>;

    // Becomes the global factory
    explicit TtvLanguageFactory(QObject* owner = nullptr);
    ~TtvLanguageFactory() override;

    // name=value lines: language name = file name relative to the program folder
    const QStringList& Languages() const { return m_languages; }
    void SetLanguages(const QStringList& languages) { m_languages = languages; }
    const QString& CurrentLanguage() const { return m_currentLanguage; }
    void SetCurrentLanguage(const QString& name) { m_currentLanguage = name; }
    const QString& DefaultLanguage() const { return m_defaultLanguage; }
    void SetDefaultLanguage(const QString& name) { m_defaultLanguage = name; }
    const TtvLLoadLanguageDataEvent& OnLoadLanguageData() const { return m_onLoadLanguageData; }
    void SetOnLoadLanguageData(TtvLLoadLanguageDataEvent handler) { m_onLoadLanguageData = std::move(handler); }

    // The folder the language files are read from: the program's shipped data folder
    // (share/keldara beside the program's bin folder) when there is one, else the folder of
    // the program; a set folder wins
    QString ProgramFolder() const;
    void SetProgramFolder(const QString& folder) { m_programFolder = folder; }

    // The text of the key in the current language, loading the language on first use; empty
    // when the key is missing. Load errors reach the caller, and the next call tries again.
    QString GetText(const QString& key);
    // The current language's data, loaded on first use
    TLanguageData* LanguageData();
    // Languages loaded so far (kept for the factory's lifetime)
    int LoadedLanguageCount() const { return int(m_loaded.size()); }

    // Translates every registered language component, in registration order
    void Execute();
    // Registers a TtvFormLanguage; any other object raises "Invalid classtype: <class>"
    void AddLangComponent(QObject* component);
    void RemoveLangComponent(QObject* component);
    int LangComponentCount() const;

private:
    QStringList m_languages;
    QString m_currentLanguage;
    QString m_defaultLanguage;
    QString m_programFolder;
    TtvLLoadLanguageDataEvent m_onLoadLanguageData;
    std::vector<std::unique_ptr<TLanguageData>> m_loaded;
    QList<QPointer<TtvFormLanguage>> m_components;
};

// The global factory: the last one created; nullptr when none
TtvLanguageFactory* tvLanguage_GetLanguageFactory();
