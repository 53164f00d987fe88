// A statement of the catalogue fixture whose plan has every kind of read: O read in the order of
// its primary key with an index list, C and P each through an index, all three joined. The
// statement states its plan, so that the ORDER read with its index list is what the server says.
#pragma once

inline constexpr const char kThreeTableJoinWithPlan[] =
    "select O.ID, C.NAME, P.NOTE from ORDERS O join CUSTOMER C on C.ID = O.CUST_ID and C.REGION = O.CUST_REGION "
    "join ORDERS P on P.ID = O.PARENT_ID where O.AMOUNT > 5 "
    "plan join (O order PK_ORDERS index (IX_ORDERS_AMOUNT), C index (PK_CUSTOMER), P index (PK_ORDERS)) order by O.ID";
