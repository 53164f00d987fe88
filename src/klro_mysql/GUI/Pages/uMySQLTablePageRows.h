#pragma once
// The MySQL GUI factory's rows of the table editor's column and options pages (editor pages 70
// and 71).

struct TGUIFactoryTable;

void MyAddTablePageRows(TGUIFactoryTable& table);
