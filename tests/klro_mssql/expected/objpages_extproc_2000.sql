EXEC sp_addextendedproc N'xp_greet', N'C:\Program Files\Shop\greet.dll'
GO
