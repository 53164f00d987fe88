// The MySQL factory rows of the SQL tools: the plan page, the procedure generator and the
// table renamer
#pragma once

struct TGUIFactoryTable;

void MyAddToolRows(TGUIFactoryTable& table);
