tolvek_test(forms_tests
  SOURCES unit/FormDefinitionTest.cpp unit/FormRunTest.cpp unit/ApplicationFileTest.cpp
  LIBS tolvek_driver tolvek_test_support)
