// External tools: programs of the user's own, appended to the end of the Tools menu (after the
// main window's separator "miToolsLastItem"). The list lives in "extools.ini" in the per-user
// data folder, one section per tool named by its caption, with the keys Application, WorkingDir,
// Caption and CommandLine; sections are read in file order, and a save rewrites only the tool's
// own section, atomically, so the other sections stay as they were. The manager (one, made on
// first use) owns the tool records; a record's menu item belongs to the menu. Running a tool
// starts its application as the program (never through a shell) with CommandLine split into
// arguments, in WorkingDir; the outcome is not checked. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QAction;
class QMenu;

struct TExternalTool {
    QString Caption;      // menu caption; the section it is stored under at its next save
    QString WorkingDir;   // the folder the application starts in
    QString Application;  // the program
    QString Section;      // the section it was last stored under
    QString CommandLine;  // the parameters
    QPointer<QAction> MenuItem;
};

class TExternalToolsManager {
public:
    static TExternalToolsManager* Instance();
    ~TExternalToolsManager();

    // "extools.ini" in the per-user data folder
    static QString FileName();
    // Forgets the listed tools, then one tool per section of the file, in file order, each with
    // its menu item. A missing file gives no tools; an unreadable one raises EIniFileError.
    // Sections that hold none of the four keys are no tools and are skipped.
    void Load();
    // A new empty record, not listed; the caller passes it to AddTool or frees it
    std::unique_ptr<TExternalTool> NewTool() const;
    // Section := Caption; saved; listed with its menu item. A failed save raises EIniFileError
    // and lists nothing.
    TExternalTool* AddTool(std::unique_ptr<TExternalTool> tool);
    // Erases the section named Section, Section := Caption, writes the four keys under it
    void SaveTool(TExternalTool* tool);
    // Removes its menu items, unlists it, erases its section and frees it
    void DeleteTool(TExternalTool* tool);
    TExternalTool* GetTool(int index) const;
    int GetCount() const { return int(m_tools.size()); }

    // Starts a copy of the tool: Application as the program, CommandLine split into arguments
    // (QProcess::splitCommand), WorkingDir as the current folder. True when it started.
    static bool RunTool(const TExternalTool& tool);
    // The program and arguments RunTool starts
    static QStringList ToolArguments(const TExternalTool& tool);

    // The menu the tool items go to: the one that holds the main window's "miToolsLastItem";
    // nil without a main window (the tools are listed all the same)
    static QMenu* ToolsMenu();

private:
    TExternalToolsManager() = default;
    void AddMenuItem(TExternalTool* tool);
    std::vector<std::unique_ptr<TExternalTool>> m_tools;
};
