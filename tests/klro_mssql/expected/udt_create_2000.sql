EXEC sp_addtype Zip, 'VarChar(10)', 'NOT NULL', 'dbo'
GO
EXEC sp_bindefault 'dbo.dfZip', 'Zip'
GO
EXEC sp_bindrule 'dbo.r''Zip', 'Zip'
GO
