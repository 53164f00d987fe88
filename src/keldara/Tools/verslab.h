// A label that shows one item of a file's version information (the about box's version): a
// string value of the first translation (or of LangCharset), the fixed file flags, the file's
// date and time or its size, after a prefix. It never raises: every failure becomes a text in
// angle brackets, prefixed like a value. The text is built by the setters (a label none of them
// touched builds it when first shown), so a form sets Filename and the value before the text is
// first looked up. Main thread only.
#pragma once

#include <QtWidgets/QLabel>

enum TVersionResources {
    vrCompanyName,
    vrFileDescription,
    vrFileVersion,
    vrInternalName,
    vrLegalCopyright,
    vrOriginalFilename,
    vrProductName,
    vrProductVersion,
    vrComments,
    vrFlags,
    vrShortFileVersion,
    vrDateTime,
    vrFileSize
};

class TvznVersionLabel : public QLabel {
    Q_OBJECT
public:
    explicit TvznVersionLabel(QWidget* parent = nullptr);

    // The key and prefix a value sets
    static QString ResourceKey(TVersionResources resource);
    static QString ResourcePrefix(TVersionResources resource);
    // A number in a format of the kind "#,#0\" Bytes\"": digits grouped when the format has a
    // ",", quoted text kept as it stands
    static QString FormatNumber(const QString& format, qint64 value);

    TVersionResources VersionResource() const { return m_resource; }
    void SetVersionResource(TVersionResources resource);
    QString VersionResourceKey() const { return m_key; }
    void SetVersionResourceKey(const QString& key);
    QString InfoPrefix() const { return m_prefix; }
    void SetInfoPrefix(const QString& prefix);
    bool ShowInfoPrefix() const { return m_showPrefix; }
    void SetShowInfoPrefix(bool show);
    QString LangCharset() const { return m_langCharset; }
    void SetLangCharset(const QString& langCharset);
    QString Filename() const { return m_fileName; }
    void SetFilename(const QString& fileName);
    QString DateTimeFormat() const { return m_dateTimeFormat; }
    void SetDateTimeFormat(const QString& format);
    QString FileSizeFormat() const { return m_fileSizeFormat; }
    void SetFileSizeFormat(const QString& format);
    // The text last shown
    QString InfoString() const { return m_infoString; }

    // Builds the text again and shows it
    void Recompute();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString ValueText();

    TVersionResources m_resource = vrFileVersion;
    QString m_key = QStringLiteral("FileVersion");
    QString m_prefix = QStringLiteral("File Version:");
    bool m_showPrefix = true;
    QString m_langCharset = QStringLiteral("-1");
    QString m_fileName;
    QString m_dateTimeFormat;
    QString m_fileSizeFormat = QStringLiteral("#,#0\" Bytes\"");
    QString m_infoString;
    bool m_computed = false;
};
