// The dictionary queries of the Oracle module, one named text each, line breaks as the server is
// sent them. Placeholders %1, %2 are filled with string literals (SQLQuotedString: quotes doubled
// inside), in the order the comment names them. Three forms where the dictionary differs: before
// Oracle 9 (no ANSI joins, ALL_TAB_COLUMNS without the hidden and character-length columns), the
// login user's own schema (the USER_ views, by name), another schema (the ALL_ views, by owner and
// name).
#pragma once

namespace klrorcl::OrclSQL {

// An object's status: name; owner, name
constexpr const char* StatusOwn = "select status from user_objects where object_name = %1";
constexpr const char* StatusAll = "select status from all_objects where owner = %1 and object_name = %2";
// What depends on an object, and what it depends on in its own schema: owner, name
constexpr const char* Dependencies =
    "select /*+ RULE*/ name, type from all_dependencies where owner = %1 and referenced_owner = %1 and referenced_name = %2 ";
constexpr const char* DependsOn =
    "select referenced_name, referenced_type from all_dependencies where owner = %1 and referenced_owner = %1 and name = %2 ";

// A relation's columns in column order: owner, name (before Oracle 9); name (own); owner, name
constexpr const char* ColumnsOld =
    "select atc.owner, atc.table_name, atc.column_name, atc.data_type, atc.data_type_mod, atc.data_type_owner, \r\n"
    "atc.data_length, atc.data_precision, atc.data_scale, atc.nullable, atc.column_id, atc.default_length, \r\n"
    "atc.data_default, atc.character_set_name, atc.char_col_decl_length \r\n"
    "from all_tab_columns atc \r\n"
    "where atc.owner = %1 \r\n"
    "and atc.table_name = %2 \r\n"
    "order by atc.COLUMN_ID";
constexpr const char* ColumnsOwn =
    "select atc.table_name, atc.column_name, atc.data_type, atc.data_type_mod, atc.data_type_owner, \r\n"
    "atc.data_length, atc.data_precision, atc.data_scale, atc.nullable, atc.column_id, atc.default_length, \r\n"
    "atc.data_default, atc.character_set_name, atc.char_col_decl_length, atc.char_length, atc.char_used \r\n"
    "from user_tab_cols atc \r\n"
    "where \r\n"
    " atc.HIDDEN_COLUMN = 'NO'\r\n"
    "and atc.table_name = %1\r\n"
    "order by atc.COLUMN_ID";
constexpr const char* ColumnsAll =
    "select atc.owner, atc.table_name, atc.column_name, atc.data_type, atc.data_type_mod, atc.data_type_owner, \r\n"
    "atc.data_length, atc.data_precision, atc.data_scale, atc.nullable, atc.column_id, atc.default_length, \r\n"
    "atc.data_default, atc.character_set_name, atc.char_col_decl_length, atc.char_length, atc.char_used \r\n"
    "from all_tab_cols atc \r\n"
    "where atc.owner = %1\r\n"
    "and atc.HIDDEN_COLUMN = 'NO'\r\n"
    "and atc.table_name = %2\r\n"
    "order by atc.COLUMN_ID";

// The columns of a relation's primary key: owner, name (before Oracle 9); name (own); owner, name
constexpr const char* PrimaryKeyOld =
    "select idx.column_name\r\n"
    "from all_constraints c, \r\n"
    " ALL_IND_COLUMNS idx where (c.constraint_type = 'P' and idx.table_owner = c.owner and c.table_name = idx.table_name and "
    "idx.index_name = c.constraint_name)\r\n"
    "and c.owner = %1 and c.table_name = %2  ";
constexpr const char* PrimaryKeyOwn =
    "select idx.column_name\r\n"
    "from user_constraints c\r\n"
    "join user_IND_COLUMNS idx on (c.constraint_type = 'P' and c.table_name = idx.table_name and idx.index_name = c.index_name)\r\n"
    "where c.table_name = %1  ";
constexpr const char* PrimaryKeyAll =
    "select idx.column_name\r\n"
    "from all_constraints c\r\n"
    "join ALL_IND_COLUMNS idx on (c.constraint_type = 'P' and idx.table_owner = c.owner and c.table_name = idx.table_name and "
    "idx.index_name = c.index_name)\r\n"
    "where c.owner = %1 and c.table_name = %2  ";

// The comments of a relation's columns: name (own); owner, name
constexpr const char* CommentsOwn =
    "select c.comments, c.column_name\r\n"
    "from user_col_comments c\r\n"
    "where c.table_name = %1";
constexpr const char* CommentsAll =
    "select c.comments, c.column_name\r\n"
    "from all_col_comments c\r\n"
    "where c.owner = %1 and c.table_name = %2";

// The XML schema bindings of a relation's XMLType columns: name (own); owner, name
constexpr const char* XMLColumnsOwn =
    "select axtc.column_name, axtc.element_name, axtc.schema_owner, axtc.xmlschema\r\n"
    "from user_xml_tab_cols axtc\r\n"
    "where (axtc.table_name = %1 )";
constexpr const char* XMLColumnsAll =
    "select axtc.column_name, axtc.element_name, axtc.schema_owner, axtc.xmlschema\r\n"
    "from all_xml_tab_cols axtc\r\n"
    "where (axtc.owner = %1 and axtc.table_name = %2 )";

}  // namespace klrorcl::OrclSQL
