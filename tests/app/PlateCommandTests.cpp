// PlateCommandTests
