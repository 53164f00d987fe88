// The handles of the export/import library, one entry per format: the first creation for a
// format loads the library from the plug-in folder and looks its entry point up; later creations
// reuse the entry. Loading and releasing happen on the main thread; the table is not guarded.
#pragma once

#include <vector>

class TEximLibraryTable {
public:
    TEximLibraryTable(int formats, const char* entryPoint);
    ~TEximLibraryTable();

    // The entry point for the format, loading the library when needed. Raises
    // "Error while loading: klr_exim.so" when it cannot be loaded, and names the entry point
    // when the library lacks it.
    void* EntryPoint(int format);
    // Empties every entry. A handle is closed at once when no object of the library is alive,
    // else once none is at a later Release.
    void Release(int liveObjects);

private:
    struct TEntry {
        void* Handle = nullptr;
        void* Function = nullptr;
    };
    std::vector<TEntry> m_entries;
    std::vector<void*> m_pending;
    const char* m_entryPoint;
};
