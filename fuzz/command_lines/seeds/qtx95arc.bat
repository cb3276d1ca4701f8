pkunzip -o "C:\WINDOWS\TEMP\A B.ZIP" *.EXE *.COM
arj e -y C:\TEMP\X.ARJ *.EXE

  lha e "a\"b" c\\"d e"
"C:\Program Files\x.exe" "" a""b
