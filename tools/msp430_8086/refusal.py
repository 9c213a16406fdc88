"""The translator's one way to say no: the build fails rather than guess."""

class Refusal(Exception):
    pass
