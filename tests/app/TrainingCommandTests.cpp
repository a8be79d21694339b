// TrainingCommandTests
