CREATE TABLE HR.EMP (
    ID Number(10) NOT NULL,
    NAME VarChar2(30) DEFAULT 'none',
    DOC XMLType,
    INVOICE XMLType, 
    CONSTRAINT EMP_PK PRIMARY KEY (
      ID
    )
)
 XMLTYPE DOC XMLSCHEMA "http://www.example.com/po.xsd" ELEMENT "purchaseOrder", 
 XMLTYPE INVOICE XMLSCHEMA "http://www.example.com/inv.xsd" ELEMENT "invoice"
 TABLESPACE USERS
 CACHE
 NOLOGGING
 PCTFREE 20 INITRANS 4 MAXTRANS 100
 STORAGE (
    INITIAL         64K
    NEXT            1M
 )
 COMPRESS