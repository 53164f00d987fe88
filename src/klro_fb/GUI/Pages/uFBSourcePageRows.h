#pragma once
// The Firebird factory rows of the procedure, trigger and view pages, the exception, generator
// and role pages (category 100: 60, 90, 80, 30, 40, 110).

struct TGUIFactoryTable;

void FBAddSourcePageRows(TGUIFactoryTable& table);
