UPDATE dbo.Orders SET Name = 'none' WHERE Name IS NULLALTER TABLE dbo.Orders
  DROP CONSTRAINT DF_Orders_NameALTER TABLE dbo.Orders
  ALTER COLUMN Name NVarChar(40) COLLATE Latin1_General_CS_AS NOT NULLALTER TABLE dbo.Orders
  ADD CONSTRAINT DF_Orders_Name DEFAULT 'x' FOR Name