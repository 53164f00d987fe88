CREATE TABLE T (
    A Number NOT NULL, 
     PRIMARY KEY (
      A
    )
)
 PCTFREE 10 INITRANS 2 MAXTRANS 255
/
