# Table map and check-out.
kelu_test(tst_mesa_commits SOURCES ui/service/tst_mesa_commits.cpp)
