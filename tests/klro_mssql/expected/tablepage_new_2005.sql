CREATE TABLE dbo."Order Details" (
    ID Int IDENTITY NOT NULL,
    "a]b" NVarChar(40) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL,
    "Zürich" VarChar(20) DEFAULT 'Bern',
    Doc XML(dbo.OrderSchemas),
    Twice AS (ID * 2), 
     PRIMARY KEY (
      ID
    )
)