EXEC sp_unbindrule 'Zip'
GO
EXEC sp_bindefault 'dbo.dfZip5', 'Zip', futureonly
GO
