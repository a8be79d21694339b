// ClassifyCommandTests
