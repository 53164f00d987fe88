CREATE TABLE "O'BRIEN"."Zürich Staff" (
    "Net Sum" Number(8, 2) NOT NULL,
    "ORDER" VarChar2(10) DEFAULT 'it''s', 
    CONSTRAINT "Staff Key" PRIMARY KEY (
      "Net Sum"
    )
)
 TABLESPACE "user data"
 PCTFREE 10 INITRANS 2 MAXTRANS 255