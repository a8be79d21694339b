// PictureCommandTests
