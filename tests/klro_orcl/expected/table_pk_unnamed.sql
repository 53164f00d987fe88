CREATE TABLE HR.T (
    A Number NOT NULL,
    B Number NOT NULL, 
     PRIMARY KEY (
      A, 
      B
    )
)
 PCTFREE 10 INITRANS 2 MAXTRANS 255