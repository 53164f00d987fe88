#pragma once
// The table editor's pages in the Firebird GUI factory's rows: the columns, options, constraint,
// index and the three list pages, each made with the framework's form maker.

struct TGUIFactoryTable;

// Gives the factory table's rows of those pages their makers
void FBAddTablePageRows(TGUIFactoryTable& table);
