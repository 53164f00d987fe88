// An ordered list of strings with name=value access; its text joins the lines with CR LF.
// Names are matched regardless of case, as the program's settings and parameter lists expect.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class KStringList {
public:
    KStringList() = default;
    KStringList(const QStringList& lines) : m_lines(lines) {}

    int Count() const { return int(m_lines.size()); }
    bool IsEmpty() const { return m_lines.isEmpty(); }
    const QString& operator[](int i) const { return m_lines.at(i); }
    QString& operator[](int i) { return m_lines[i]; }
    const QString& At(int i) const { return m_lines.at(i); }
    void Set(int i, const QString& s) { m_lines[i] = s; }
    int Add(const QString& s) { m_lines.append(s); return int(m_lines.size()) - 1; }
    void Insert(int i, const QString& s) { m_lines.insert(i, s); }
    void Delete(int i) { m_lines.removeAt(i); }
    void Clear() { m_lines.clear(); }
    void Assign(const KStringList& o) { m_lines = o.m_lines; }
    void AddStrings(const KStringList& o) { m_lines.append(o.m_lines); }
    int IndexOf(const QString& s) const;  // case-insensitive, as a plain string list compares
    const QStringList& Lines() const { return m_lines; }
    QStringList& Lines() { return m_lines; }

    // name=value
    int IndexOfName(const QString& name) const;
    QString Names(int i) const;
    QString ValueFromIndex(int i) const;
    QString Values(const QString& name) const;
    // Setting an empty value removes the entry, as the platform's list did.
    void SetValue(const QString& name, const QString& value);

    // Every line followed by CR LF
    QString Text() const;
    // Splits at CR LF, LF or CR
    void SetText(const QString& text);
    QString CommaText() const;

    bool operator==(const KStringList& o) const { return m_lines == o.m_lines; }
    bool operator!=(const KStringList& o) const { return !(*this == o); }

    auto begin() const { return m_lines.begin(); }
    auto end() const { return m_lines.end(); }

private:
    QStringList m_lines;
};
