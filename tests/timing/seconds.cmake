# How long each test took in a whole run on 2 cores (scripts/test), in
# seconds. CTest only orders by these, so rough values serve; a test not
# listed starts after the listed ones.
