/*
 * Keeps a list of user-defined programs, stored one section each in extools.ini, and offers them
 * as items in the main window's menu. Loading or adding a tool puts it in the list and gives it a
 * menu item, whose click starts the program detached. The list owns the tools, while menu items
 * hold raw pointers to them, so an item has to go before its tool does. Saving and deleting read
 * the file afresh and change the tool's own section, leaving the rest as it was.
 */
#include "uExternalTools.h"

#include <algorithm>

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtGui/QAction>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>

#include "KPaths.h"
#include "uMainWindowServices.h"
#include "uIniData.h"

namespace {

// Dynamic property holding the tool's address on its menu action; DeleteTool finds the action by
// it.
const char* const kToolProperty = "klrExternalTool";

std::unique_ptr<TExternalToolsManager>& TheManager() {
    static std::unique_ptr<TExternalToolsManager> manager;
    return manager;
}

}  // namespace

TExternalToolsManager* TExternalToolsManager::Instance() {
    std::unique_ptr<TExternalToolsManager>& m = TheManager();
    if (!m) m.reset(new TExternalToolsManager);
    return m.get();
}

TExternalToolsManager::~TExternalToolsManager() = default;

QString TExternalToolsManager::FileName() { return QDir(KPaths::DataDir()).filePath(QStringLiteral("extools.ini")); }

// Finds the menu through an action known to sit in it, as an action lists the widgets it was added
// to. Null without a main window or that action; callers then carry on without menu items.
QMenu* TExternalToolsManager::ToolsMenu() {
    if (!KLR_MainWindow()) return nullptr;
    auto* last = MainWindowServices().FindAction(QStringLiteral("miToolsLastItem"));
    if (!last) return nullptr;
    for (QObject* o : last->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o)) return menu;
    return nullptr;
}

void TExternalToolsManager::Load() {
    // Deleting an action also takes it out of its menu. This comes before the clear because the
    // click handlers point at the tools.
    for (auto& tool : m_tools) delete tool->MenuItem.data();
    m_tools.clear();
    TIniData ini;
    ini.LoadFromFile(FileName());
    static const QStringList keys = {QStringLiteral("Caption"), QStringLiteral("WorkingDir"), QStringLiteral("Application"),
                                     QStringLiteral("CommandLine")};
    for (const QString& section : ini.ReadSections()) {
        // One of the four keys is enough for a section to count as a tool; sections with none are
        // passed over.
        if (std::none_of(keys.begin(), keys.end(), [&](const QString& k) { return ini.ValueExists(section, k); })) continue;
        auto tool = std::make_unique<TExternalTool>();
        tool->Section = section;
        tool->Caption = ini.ReadString(section, keys[0]);
        tool->WorkingDir = ini.ReadString(section, keys[1]);
        tool->Application = ini.ReadString(section, keys[2]);
        tool->CommandLine = ini.ReadString(section, keys[3]);
        m_tools.push_back(std::move(tool));
        // The unique_ptr has been moved from, so the tool is reached through the list. Its address
        // stays the same when the list grows.
        AddMenuItem(m_tools.back().get());
    }
}

std::unique_ptr<TExternalTool> TExternalToolsManager::NewTool() const { return std::make_unique<TExternalTool>(); }

TExternalTool* TExternalToolsManager::AddTool(std::unique_ptr<TExternalTool> tool) {
    tool->Section = tool->Caption;
    SaveTool(tool.get());
    m_tools.push_back(std::move(tool));
    AddMenuItem(m_tools.back().get());
    return m_tools.back().get();
}

// Handles renaming too: Section is the name last stored, Caption the wanted one. Renaming "Edit"
// to "Editor" erases [Edit], writes [Editor] and then updates Section, so the next save or delete
// finds the right section.
void TExternalToolsManager::SaveTool(TExternalTool* tool) {
    TIniData ini;
    ini.LoadFromFile(FileName());
    ini.EraseSection(tool->Section);
    const QString section = tool->Caption;
    ini.WriteString(section, QStringLiteral("Application"), tool->Application);
    ini.WriteString(section, QStringLiteral("WorkingDir"), tool->WorkingDir);
    ini.WriteString(section, QStringLiteral("Caption"), tool->Caption);
    ini.WriteString(section, QStringLiteral("CommandLine"), tool->CommandLine);
    QDir().mkpath(KPaths::DataDir());
    ini.SaveToFile(FileName());
    tool->Section = section;
}

void TExternalToolsManager::DeleteTool(TExternalTool* tool) {
    auto it = std::find_if(m_tools.begin(), m_tools.end(), [&](const auto& t) { return t.get() == tool; });
    // A pointer that is not in the list, null included, changes nothing.
    if (it == m_tools.end()) return;
    if (QMenu* menu = ToolsMenu())
        for (QAction* a : menu->actions())
            if (a->property(kToolProperty).value<void*>() == tool) delete a;
    // Relies on MenuItem.data() being null once the loop has deleted that action; a plain pointer
    // would be deleted twice.
    delete tool->MenuItem.data();
    // Keeps the tool alive past the erase, as its Section is still needed below. The caller's
    // pointer dangles after the return.
    std::unique_ptr<TExternalTool> owned = std::move(*it);
    m_tools.erase(it);
    TIniData ini;
    ini.LoadFromFile(FileName());
    ini.EraseSection(owned->Section);
    ini.SaveToFile(FileName());
}

// The manager keeps ownership; the pointer holds until the tool is deleted or the list is loaded
// again.
TExternalTool* TExternalToolsManager::GetTool(int index) const {
    return index >= 0 && index < GetCount() ? m_tools[size_t(index)].get() : nullptr;
}

void TExternalToolsManager::AddMenuItem(TExternalTool* tool) {
    QMenu* menu = ToolsMenu();
    if (!menu) return;
    auto* item = new QAction(tool->Caption, menu);
    item->setProperty(kToolProperty, QVariant::fromValue<void*>(tool));
    // The tool is read at the click, so edits made after the item was added take effect.
    QObject::connect(item, &QAction::triggered, item, [tool] { RunTool(TExternalTool(*tool)); });
    menu->addAction(item);
    tool->MenuItem = item;
}

// The command line is split at spaces outside double quotes: -f "a b.txt" gives two arguments.
// Application goes in front unsplit, so a path with spaces stays whole.
QStringList TExternalToolsManager::ToolArguments(const TExternalTool& tool) {
    QStringList args = QProcess::splitCommand(tool.CommandLine);
    args.prepend(tool.Application);
    return args;
}

// True means the program started, not that it succeeded; it runs on independently. An empty
// Application returns false without starting anything.
bool TExternalToolsManager::RunTool(const TExternalTool& tool) {
    QStringList args = ToolArguments(tool);
    const QString program = args.takeFirst();
    if (program.isEmpty()) return false;
    return QProcess::startDetached(program, args, tool.WorkingDir);
}
