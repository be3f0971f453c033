module lmrmanip.example/modzip

go 1.19
