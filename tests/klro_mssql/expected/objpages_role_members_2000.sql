EXEC sp_addrolemember 'clerks', 'guest'
GO
EXEC sp_addrolemember 'clerks', 'O''Hara Jr'
GO
EXEC sp_droprolemember 'clerks', 'ann'
GO
