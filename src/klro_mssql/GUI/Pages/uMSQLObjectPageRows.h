#pragma once
// The SQL Server GUI factory's rows of the rule, user-defined data type, default, extended
// procedure, database user, role and group pages with their statement privilege pages
// (editor pages 20, 100, 110, 111, 120, 121, 130, 140, 150 and 151).

struct TGUIFactoryTable;

namespace klrms {

void MSAddObjectPageRows(TGUIFactoryTable& table);

}  // namespace klrms
