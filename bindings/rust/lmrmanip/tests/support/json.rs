//! Just enough JSON for the host's report lines: objects, arrays, strings,
//! integers, true, false and null.

#[derive(Debug, Clone, PartialEq)]
pub enum Json {
    Null,
    Bool(bool),
    Number(i64),
    Text(String),
    List(Vec<Json>),
    Object(Vec<(String, Json)>),
}

impl Json {
    pub fn parse(text: &str) -> Result<Json, String> {
        let mut parser = Parser { chars: text.chars().collect(), at: 0 };
        let value = parser.value()?;
        parser.blanks();
        if parser.at != parser.chars.len() {
            return Err(format!("text after the value in {}", text));
        }
        Ok(value)
    }

    /// The member `key` of an object; panics naming it when it is missing.
    pub fn get(&self, key: &str) -> &Json {
        if let Json::Object(members) = self {
            if let Some((_, value)) = members.iter().find(|(name, _)| name == key) {
                return value;
            }
        }
        panic!("no member {:?} in {:?}", key, self)
    }

    pub fn int(&self, key: &str) -> i64 {
        match self.get(key) {
            Json::Number(n) => *n,
            other => panic!("{:?} is not a number: {:?}", key, other),
        }
    }

    pub fn text(&self, key: &str) -> &str {
        match self.get(key) {
            Json::Text(s) => s,
            other => panic!("{:?} is not a string: {:?}", key, other),
        }
    }

    pub fn ints(&self, key: &str) -> Vec<i64> {
        match self.get(key) {
            Json::List(items) => items.iter().map(|item| match item {
                Json::Number(n) => *n,
                other => panic!("{:?} holds a non-number {:?}", key, other),
            }).collect(),
            other => panic!("{:?} is not a list: {:?}", key, other),
        }
    }
}

struct Parser {
    chars: Vec<char>,
    at: usize,
}

impl Parser {
    fn blanks(&mut self) {
        while self.chars.get(self.at).map_or(false, |c| c.is_whitespace()) {
            self.at += 1;
        }
    }

    fn next(&mut self) -> Result<char, String> {
        let c = *self.chars.get(self.at).ok_or("unexpected end")?;
        self.at += 1;
        Ok(c)
    }

    fn expect(&mut self, word: &str) -> Result<(), String> {
        for want in word.chars() {
            if self.next()? != want {
                return Err(format!("expected {} at {}", word, self.at));
            }
        }
        Ok(())
    }

    fn value(&mut self) -> Result<Json, String> {
        self.blanks();
        match *self.chars.get(self.at).ok_or("unexpected end")? {
            '{' => self.object(),
            '[' => self.list(),
            '"' => Ok(Json::Text(self.string()?)),
            't' => self.expect("true").map(|_| Json::Bool(true)),
            'f' => self.expect("false").map(|_| Json::Bool(false)),
            'n' => self.expect("null").map(|_| Json::Null),
            _ => self.number(),
        }
    }

    fn object(&mut self) -> Result<Json, String> {
        self.at += 1;
        let mut members = Vec::new();
        self.blanks();
        if self.chars.get(self.at) == Some(&'}') {
            self.at += 1;
            return Ok(Json::Object(members));
        }
        loop {
            self.blanks();
            let key = self.string()?;
            self.blanks();
            self.expect(":")?;
            members.push((key, self.value()?));
            self.blanks();
            match self.next()? {
                ',' => continue,
                '}' => return Ok(Json::Object(members)),
                c => return Err(format!("unexpected {:?} in an object", c)),
            }
        }
    }

    fn list(&mut self) -> Result<Json, String> {
        self.at += 1;
        let mut items = Vec::new();
        self.blanks();
        if self.chars.get(self.at) == Some(&']') {
            self.at += 1;
            return Ok(Json::List(items));
        }
        loop {
            items.push(self.value()?);
            self.blanks();
            match self.next()? {
                ',' => continue,
                ']' => return Ok(Json::List(items)),
                c => return Err(format!("unexpected {:?} in a list", c)),
            }
        }
    }

    fn number(&mut self) -> Result<Json, String> {
        let start = self.at;
        while self.chars.get(self.at).map_or(false, |c| *c == '-' || c.is_ascii_digit()) {
            self.at += 1;
        }
        let digits: String = self.chars[start..self.at].iter().collect();
        digits.parse().map(Json::Number).map_err(|_| format!("bad number {:?}", digits))
    }

    fn string(&mut self) -> Result<String, String> {
        self.expect("\"")?;
        let mut units: Vec<u16> = Vec::new();
        loop {
            match self.next()? {
                '"' => return Ok(String::from_utf16_lossy(&units)),
                '\\' => {
                    let unit = match self.next()? {
                        'n' => '\n' as u16,
                        't' => '\t' as u16,
                        'r' => '\r' as u16,
                        'b' => 8,
                        'f' => 12,
                        'u' => {
                            let hex: String = (0..4).map(|_| self.next()).collect::<Result<_, _>>()?;
                            u16::from_str_radix(&hex, 16).map_err(|_| format!("bad escape \\u{}", hex))?
                        }
                        c => c as u16,
                    };
                    units.push(unit);
                }
                c => units.extend(c.encode_utf16(&mut [0; 2]).iter()),
            }
        }
    }
}
