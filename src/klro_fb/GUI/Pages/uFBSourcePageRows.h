#pragma once
// The Firebird factory rows of the procedure, trigger and view pages, the exception, generator
// and role pages, the domain and external function pages (category 100: 60, 90, 80, 30, 40, 110,
// 20, 100).

struct TGUIFactoryTable;

void FBAddSourcePageRows(TGUIFactoryTable& table);
