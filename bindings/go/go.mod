module lmrmanip.example/lmrmanip

go 1.19
